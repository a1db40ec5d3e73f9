// Encryption logins on a machine of two encryption controllers, one set up
// and one not: the encryption manager offers the set-up, the login or the
// logout as its controller stands, and a login made on the page holds
// while the page reads the tree again (after a closed result page), so
// that the actions that need it can be done. Saves a screenshot of the
// manager logged in.
import {after, before, describe, test} from "node:test";
import assert from "node:assert/strict";
import {readFileSync, writeFileSync} from "node:fs";
import {dirname, join} from "node:path";
import {tmpdir} from "node:os";
import {fileURLToPath} from "node:url";
import {enterConsoleLine, explained, freshFolders, kLongWait, launchBrowser, openInterface, rawKeys, startArvo} from "./harness.mjs";
import {leave} from "./pagesweep.mjs";
import {childIds, controllers, openAction, pageShown, submitPage, visit} from "./steps.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const kBuildFolder = process.env.VW_BUILD_DIR || tmpdir();
// The officer's password of the set-up controller (slot 2).
const kPassword = "Crypto-Officer1!";
const kNewPassword = "Officer-Chgd2#";

const kSetUp = "OPERATION_WRITE_SET_ENCRYPTION_MODE";
const kLogin = "OPERATION_WRITE_SET_ENCRYPTION_LOGIN";
const kLogout = "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT";

// The login-state buttons the manager's pane offers, with their texts.
function offered(page) {
    return page.locator("#details button[data-operation]").evaluateAll(
        buttons => buttons.map(b => [b.dataset.operation, b.textContent]));
}

function paneText(page) {
    return page.locator("#details").innerText();
}

function notesText(page) {
    return page.locator("#operation-notes").innerText();
}

// Waits until the pane shows the device again, read anew with the button
// given (a result page that closed has the tree and the pane read again).
function paneOffers(page, device, operation) {
    return explained(page, () => page.waitForFunction(([id, wanted]) => {
        const details = document.getElementById("details");
        return document.getElementById("tree").getAttribute("aria-busy") === "false" && details.dataset.device === id &&
               details.querySelector(`button[data-operation="${wanted}"]`) !== null;
    }, [device, operation], {timeout: kLongWait}));
}

// Opens the page of a dashboard link.
async function openLink(page, operation) {
    await page.locator(`#details a[data-operation="${operation}"]`).click();
    await explained(page, () => page.waitForFunction(pageShown, null, {timeout: kLongWait}));
}

async function openConsole(page) {
    await page.click("#console-button");
    await page.waitForSelector("#console-layer:not([hidden])", {timeout: kLongWait});
}

async function closeConsole(page) {
    await page.click("#console-close");
    await page.waitForSelector("#console-layer", {state: "hidden", timeout: kLongWait});
}

async function fillPasswords(page, password) {
    const fields = page.locator('#operation-controls input[type="password"]');
    assert.ok(await fields.count() > 0, "no password field");
    for (const field of await fields.all())
        await field.fill(password);
}

describe("encryption logins on a machine of two controllers", () => {
    let browser, arvo, folders, page, problems, notSetUp, setUp;
    before(async () => {
        browser = await launchBrowser();
        folders = freshFolders();
        const machine = JSON.parse(readFileSync(join(here, "../../../cli/tests/data/encryption_cli_machine.json"), "utf8"));
        // Slot 1 is not set up; slot 2 is, with the officer's password above.
        machine.adapters = machine.adapters.filter(adapter => [1, 2].includes(adapter.slot));
        assert.equal(machine.adapters.length, 2);
        folders.machine = join(folders.root, "two-encryption-controllers.json");
        writeFileSync(folders.machine, JSON.stringify(machine));
        arvo = startArvo(folders);
        ({page, problems} = await openInterface(browser, await arvo.url));
        [notSetUp, setUp] = await controllers(page);
    });
    after(async () => {
        await browser?.close();
        await arvo?.stop();
        folders?.remove();
    });

    test("the manager offers the set-up before encryption is set up, and then the login", async () => {
        const [first] = await childIds(page, notSetUp, "TypeEncryptionManager");
        await visit(page, first);
        assert.deepEqual(await offered(page), [[kSetUp, "Set up encryption"]]);
        const [second] = await childIds(page, setUp, "TypeEncryptionManager");
        await visit(page, second);
        assert.deepEqual(await offered(page), [[kLogin, "Log in to encryption"]]);
        assert.match(await paneText(page), /Not logged in Log in to encryption/);
        await page.screenshot({path: join(kBuildFolder, "browser-encryption-login-offered.png")});
        assert.deepEqual(problems, []);
    });

    test("a login made on the page holds after its result page closes: the officer's password changes, and the page logs out", async () => {
        const [manager] = await childIds(page, setUp, "TypeEncryptionManager");
        await visit(page, manager);
        await openAction(page, kLogin, "#details");
        await fillPasswords(page, kPassword);
        const login = await submitPage(page);
        assert.match(login.status, /^Executed/, await notesText(page));
        // Closing the result page reads the tree again: before, that logged
        // the controller out as the reading moved to the other controller.
        await leave(page, "login");
        await paneOffers(page, manager, kLogout);
        assert.deepEqual(await offered(page), [[kLogout, "Log out of encryption"]]);
        assert.match(await paneText(page), /Logged in as crypto officer Log out of encryption/);
        assert.deepEqual(await rawKeys(page), []);
        await page.screenshot({path: join(kBuildFolder, "browser-encryption-logged-in.png")});

        await openLink(page, "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_CRYPTO");
        await fillPasswords(page, kNewPassword);
        const change = await submitPage(page);
        assert.match(change.status, /^Executed/, await notesText(page));
        await leave(page, "officer's password");

        // The login still holds: the logout ends it, and says nothing of a
        // login that timed out.
        await paneOffers(page, manager, kLogout);
        await openAction(page, kLogout, "#details");
        assert.match(await page.locator("#operation-form").innerText(), /Log out of encryption\?/);
        await page.locator('#operation-buttons button[data-action="Execute"]').click();
        await explained(page, () => page.waitForSelector('#operation-form[data-status^="Executed"]', {timeout: kLongWait}));
        const logout = await page.locator("#operation-form").evaluate(form => form.dataset.status);
        assert.equal(logout, "Executed", await notesText(page));
        await leave(page, "logout");
        await paneOffers(page, manager, kLogin);

        // The controller took the password typed.
        await openConsole(page);
        await enterConsoleLine(page, "ctrl slot=2 login user=crypto");
        await enterConsoleLine(page, kNewPassword);
        await enterConsoleLine(page, "ctrl slot=2 show config detail");
        const output = await page.locator("#console-output").innerText();
        assert.doesNotMatch(output, /Error/, output);
        assert.match(output, /^ *Encryption Login Status: Crypto$/m, output);
        await enterConsoleLine(page, "ctrl slot=2 logout");
        await closeConsole(page);
        assert.deepEqual(problems, []);
    });

    test("a console login holds while the page reads its own controller again, and shows once its controller is chosen", async () => {
        await visit(page, notSetUp);
        await openConsole(page);
        await enterConsoleLine(page, "ctrl slot=2 login user=crypto");
        await enterConsoleLine(page, kNewPassword);
        // The login may have changed something: closing the console has
        // the tree read again, drawn anew once read.
        await page.locator("#tree > [role=treeitem]").first().evaluate(node => { node.dataset.drawnBefore = "true"; });
        await closeConsole(page);
        await explained(page, () => page.waitForFunction(() => !document.querySelector("#tree [data-drawn-before]") &&
                                                               document.getElementById("tree").getAttribute("aria-busy") === "false",
                                                         null, {timeout: kLongWait}));
        await openConsole(page);
        await enterConsoleLine(page, "ctrl slot=2 show config detail");
        const output = await page.locator("#console-output").innerText();
        assert.match(output, /^ *Encryption Login Status: Crypto$/m, output);
        await closeConsole(page);

        const [manager] = await childIds(page, setUp, "TypeEncryptionManager");
        await visit(page, manager);
        await paneOffers(page, manager, kLogout);
        assert.deepEqual(problems, []);
    });
});
