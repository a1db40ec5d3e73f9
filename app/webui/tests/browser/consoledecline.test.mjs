// A No in the console to a question that a command asks after it has already
// changed some of its targets: the console must not claim that nothing was
// changed. Slot 0 of the machine has three arrays with spares; array C's
// spare has failed, so removing every spare asks its question only when
// arrays A and B have already lost theirs.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {readFileSync, writeFileSync} from "node:fs";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";
import {enterConsoleLine, freshFolders, kLongWait, launchBrowser, openInterface, startArvo} from "./harness.mjs";

const here = dirname(fileURLToPath(import.meta.url));

let browser;
let folders;
let arvo;
let page;
let problems;
before(async () => {
    folders = freshFolders();
    const machine = JSON.parse(readFileSync(join(here, "../../../cli/tests/data/config_spares_machine.json"), "utf8"));
    machine.administrator = true;
    folders.machine = join(folders.root, "spares.json");
    writeFileSync(folders.machine, JSON.stringify(machine));
    browser = await launchBrowser();
    arvo = startArvo(folders);
    ({page, problems} = await openInterface(browser, await arvo.url));
});
after(async () => {
    await browser?.close();
    await arvo?.stop();
    folders?.remove();
});

// The console's text from the last line entered on.
async function sinceLastLine() {
    const output = await page.locator("#console-output").textContent();
    return output.slice(output.lastIndexOf("=> "));
}

// Answers the waiting question No and waits for the console's answer.
async function declineQuestion() {
    await page.waitForSelector("#console-confirm:not([hidden])", {timeout: kLongWait});
    await page.click("#console-no");
    await page.waitForSelector("#console-form:not([hidden])", {timeout: kLongWait});
    // The page's own word on the refusal comes last.
    await page.waitForFunction(() => /\(y\/n\) n\n[^]*Declined[^\n]*\n$/.test(document.getElementById("console-output").textContent),
                               null, {timeout: kLongWait});
}

test("a No after the command changed some targets names them and claims no more", {timeout: 600_000}, async () => {
    await page.click("#console-button");
    await page.waitForSelector("#console-layer:not([hidden])");

    // A No to the first question, before anything changed: only the No.
    await enterConsoleLine(page, "ctrl slot=0 array C remove spares=all");
    await declineQuestion();
    assert.match(await sinceLastLine(), /\(y\/n\) n\nDeclined\.\n$/);

    // Arrays A and B lose their spares before array C's question.
    await enterConsoleLine(page, "ctrl slot=0 array all remove spares=all");
    await declineQuestion();
    const answer = await sinceLastLine();
    assert.doesNotMatch(answer, /nothing was changed/i);
    assert.match(answer, /\(y\/n\) n\n\narray A: Done\.\narray B: Done\.\n/);
    assert.match(answer, /\narray C: Not changed\. The command ended at the question above\.\nDeclined\.\n$/);

    // What the answer said is what the controller holds.
    await enterConsoleLine(page, "ctrl slot=0 show config");
    await page.waitForFunction(() => document.getElementById("console-output").textContent.endsWith("\n\n"),
                               null, {timeout: kLongWait});
    const config = await sinceLastLine();
    const arrayBlock = letter => config.slice(config.indexOf(`array ${letter} (`),
                                              config.indexOf("\n   array ", config.indexOf(`array ${letter} (`) + 1));
    assert.doesNotMatch(arrayBlock("A"), /spare/, config);
    assert.doesNotMatch(arrayBlock("B"), /spare/, config);
    assert.match(arrayBlock("C"), /spare/, config);

    assert.deepEqual(problems, []);
    await page.click("#console-close");
    await page.waitForSelector("#console-layer", {state: "hidden", timeout: kLongWait});
});
