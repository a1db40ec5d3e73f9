// Secrets typed at the console on a machine of encryption controllers: the
// password and the recovery answer are typed in a masked field and appear
// nowhere in the page afterwards.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {copyFileSync} from "node:fs";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";
import {enterConsoleLine, freshFolders, launchBrowser, openInterface, startArvo} from "./harness.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const kPassword = "Crypto-Officer1!";
const kAnswer = "Basement-Room-B7";

let browser;
let folders;
let arvo;
before(async () => {
    folders = freshFolders();
    // Its user is an administrator, so the console runs commands.
    folders.machine = join(folders.root, "encryption.json");
    copyFileSync(join(here, "../../../cli/tests/data/encryption_cli_machine.json"), folders.machine);
    browser = await launchBrowser();
    arvo = startArvo(folders);
});
after(async () => {
    await browser?.close();
    await arvo?.stop();
    folders?.remove();
});

// The page's markup, its text and every field's value.
async function everything(page) {
    return page.evaluate(() => document.documentElement.outerHTML + document.body.innerText +
                               [...document.querySelectorAll("input")].map(field => field.value).join(" "));
}

test("a password and a recovery answer are typed unseen and kept nowhere in the page", {timeout: 600_000}, async () => {
    const {page, problems} = await openInterface(browser, await arvo.url);
    await page.click("#console-button");
    await page.waitForSelector("#console-layer:not([hidden])");

    await enterConsoleLine(page, "ctrl slot=2 login user=crypto");
    assert.match(await page.locator("#console-output").textContent(), /Enter Password: $/);
    assert.equal(await page.locator("#console-line").getAttribute("type"), "password");
    await enterConsoleLine(page, kPassword);
    assert.equal(await page.locator("#console-line").getAttribute("type"), "text");
    await enterConsoleLine(page, "ctrl slot=2 setpasswd suser=?");
    assert.match(await page.locator("#console-output").textContent(), /Available options are:\n {3}crypto\n {3}user\n/);
    await enterConsoleLine(page, "ctrl slot=2 logout");

    await enterConsoleLine(page, "ctrl slot=2 recoverpassword password=Recovered-Pass1!");
    assert.match(await page.locator("#console-output").textContent(), /question: Name of the first server room\?\nAnswer: $/);
    assert.equal(await page.locator("#console-line").getAttribute("type"), "password");
    await enterConsoleLine(page, kAnswer);

    const shown = await everything(page);
    for (const secret of [kPassword, kAnswer, "Recovered-Pass1!"])
        assert.equal(shown.includes(secret), false, secret);
    // The line with a password is echoed masked.
    assert.match(await page.locator("#console-output").textContent(), /password=\*\*\*\*/);
    assert.deepEqual(problems, []);
    await arvo.stop(page);
});
