// The command console on a machine whose user is an administrator: a line's
// output is shown as text, and "x" closes the console.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {readFileSync, writeFileSync} from "node:fs";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";
import {enterConsoleLine, freshFolders, kLongWait, launchBrowser, openInterface, rawKeys, startArvo} from "./harness.mjs";

const here = dirname(fileURLToPath(import.meta.url));

let browser;
let folders;
let arvo;
before(async () => {
    folders = freshFolders();
    const machine = JSON.parse(readFileSync(join(here, "../../../../platform/sim/machines/default.json"), "utf8"));
    machine.administrator = true;
    folders.machine = join(folders.root, "administrator.json");
    writeFileSync(folders.machine, JSON.stringify(machine));
    browser = await launchBrowser();
    arvo = startArvo(folders);
});
after(async () => {
    await browser?.close();
    await arvo?.stop();
    folders?.remove();
});

test("a console line shows its output as text, and x closes the console", {timeout: 600_000}, async () => {
    const {page, problems} = await openInterface(browser, await arvo.url);
    await page.click("#console-button");
    await page.waitForSelector("#console-layer:not([hidden])");
    await enterConsoleLine(page, "version");
    await page.waitForFunction(() => document.getElementById("console-output").textContent.includes("DAVADOD Version:"),
                               null, {timeout: kLongWait});
    const output = await page.locator("#console-output").textContent();
    assert.match(output, /=> version\n\n {3}ARVOCLI Version: \S+\n {3}DAVADOD Version: /);

    await enterConsoleLine(page, "<b>x</b>");
    assert.equal(await page.locator("#console-output b").count(), 0);
    assert.match(await page.locator("#console-output").textContent(),
                 /=> <b>x<\/b>\n\nError: Invalid command\. Type "help" for a list of valid commands\./);

    await page.fill("#console-line", "x");
    await page.press("#console-line", "Enter");
    await page.waitForSelector("#console-layer", {state: "hidden", timeout: kLongWait});
    assert.deepEqual(await rawKeys(page), []);
    assert.deepEqual(problems, []);
    await arvo.stop(page);
});
