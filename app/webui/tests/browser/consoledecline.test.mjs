// A No in the console to a question that a command asks after it has already
// changed some of its targets: the console must not claim that nothing was
// changed, and the tree shows the change once the console closes. Slot 0 of
// the machine has three arrays with spares; array C's spare has failed, so
// removing every spare asks its question only when arrays A and B have
// already lost theirs. Slot 2 is alike, with array D's spare failed.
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

// The drives the tree draws in each array of the controller in that slot (the
// tree lists slots 0 to 5 in order), by the array's name.
function arraysDrawn(slot) {
    const controller = document.querySelectorAll('#tree > [role=treeitem][data-type="TypeOrrinArrayController"]')[slot];
    const drawn = {};
    for (const array of controller.querySelectorAll(':scope > [role=group] > [role=treeitem][data-type="TypeLogicalArray"]'))
        drawn[array.querySelector(":scope > .row .name").textContent] =
            [...array.querySelectorAll('[role=treeitem][data-type="TypePhysicalDrive"] > .row .name')]
                .map(name => name.textContent.match(/\((\S+)\)$/)[1]);
    return drawn;
}

// Waits until the tree draws the controller's arrays so; fails with what it
// draws instead.
async function waitForArrays(slot, expected) {
    const deadline = Date.now() + kLongWait;
    for (;;) {
        try {
            return assert.deepEqual(await page.evaluate(arraysDrawn, slot), expected);
        } catch (error) {
            if (Date.now() > deadline)
                throw error;
        }
        await page.waitForTimeout(250);
    }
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

    // The tree is read again: arrays A and B are drawn without the spares
    // they lost, array C keeps its failed one.
    await waitForArrays(0, {
        "Array A": ["1I:1:1", "1I:1:2", "1I:1:3", "1I:1:4"],
        "Array B": ["1I:1:6", "1I:1:7"],
        "Array C (with spare)": ["1I:1:9", "1I:1:10", "1I:1:11"],
    });
});

test("a console closed at the question after some targets changed shows them changed in the tree", {timeout: 600_000}, async () => {
    await page.click("#console-button");
    await page.waitForSelector("#console-layer:not([hidden])");
    await enterConsoleLine(page, "ctrl slot=2 array all remove spares=all");
    await page.waitForSelector("#console-confirm:not([hidden])", {timeout: kLongWait});
    await page.click("#console-close");
    await page.waitForSelector("#console-layer", {state: "hidden", timeout: kLongWait});

    await waitForArrays(2, {
        "Array A": ["1I:1:1", "1I:1:2"],
        "Array B": ["1I:1:5", "1I:1:6"],
        "Array C": ["1I:1:7", "1I:1:8"],
        "Array D (with spare)": ["1I:1:10", "1I:1:12", "1I:1:11"],
    });
    assert.deepEqual(problems, []);
});
