// Encryption logins on a machine of two encryption controllers, one set up
// and one not: the encryption manager offers the set-up, the login or the
// logout as its controller stands, and a login made on the page holds
// while the page reads the tree again (after a closed result page), so
// that the actions that need it can be done. Saves a screenshot of the
// manager logged in. Then, on a machine of three controllers, the tree after
// the console: with a login held, the branches not read again say so until
// one is chosen; without one, every branch is read at once; a login made at
// the console holds through the console sessions after it. Saves a
// screenshot of a tree with branches not read again.
import {after, before, describe, test} from "node:test";
import assert from "node:assert/strict";
import {readFileSync, writeFileSync} from "node:fs";
import {dirname, join} from "node:path";
import {tmpdir} from "node:os";
import {fileURLToPath} from "node:url";
import {enterConsoleLine, explained, freshFolders, kLongWait, launchBrowser, openInterface, rawKeys, startArvo} from "./harness.mjs";
import {leave} from "./pagesweep.mjs";
import {childIds, closeConsole, controllers, item, openAction, openConsole, pageShown, submitPage, visit} from "./steps.mjs";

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

// Runs the step and waits until the tree has been read again and drawn
// anew after it.
async function treeDrawnAgainAfter(page, step) {
    await page.locator("#tree > [role=treeitem]").first().evaluate(node => { node.dataset.drawnBefore = "true"; });
    await step();
    await explained(page, () => page.waitForFunction(() => !document.querySelector("#tree [data-drawn-before]") &&
                                                           document.getElementById("tree").getAttribute("aria-busy") === "false",
                                                     null, {timeout: kLongWait}));
}

// The status mark drawn for each device of a branch, the top one included.
function statusMarks(page, id) {
    return page.locator(`#tree > [role=treeitem][data-id="${id}"]`).evaluate(top => Object.fromEntries(
        [top, ...top.querySelectorAll("[role=treeitem][data-type]")].map(
            item => [item.dataset.id, item.querySelector(":scope > .row > .icon").dataset.status ?? "none"])));
}

function unreadBranches(page) {
    return page.locator("#tree > [role=treeitem][data-unread]").evaluateAll(nodes => nodes.map(n => n.dataset.id));
}

// The controllers of these slots from the command line's encryption
// machine, the first changed by `changeFirst`.
function encryptionMachine(folders, slots, changeFirst = () => {}) {
    const machine = JSON.parse(readFileSync(join(here, "../../../cli/tests/data/encryption_cli_machine.json"), "utf8"));
    machine.adapters = machine.adapters.filter(adapter => slots.includes(adapter.slot));
    assert.equal(machine.adapters.length, slots.length);
    changeFirst(machine.adapters[0].controller);
    const path = join(folders.root, `encryption-controllers-${slots.join("-")}.json`);
    writeFileSync(path, JSON.stringify(machine));
    return path;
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
        // Slot 1 is not set up; slot 2 is, with the officer's password above.
        folders.machine = encryptionMachine(folders, [1, 2]);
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
        // The login may have changed something: once it has ended, the tree
        // is read again, and drawn anew once read, the console still open.
        await treeDrawnAgainAfter(page, () => enterConsoleLine(page, kNewPassword));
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

describe("the tree after the console on a machine of three controllers", () => {
    let browser, arvo, folders, page, problems, first, second, third;
    before(async () => {
        browser = await launchBrowser();
        folders = freshFolders();
        // Slot 1 gets a RAID 0 volume on its first drive beside a free one;
        // slot 5 keeps its mirrored volume.
        folders.machine = encryptionMachine(folders, [1, 2, 5], controller => Object.assign(controller, {
            physicalDrives: [0, 1].map(index => ({index, port: "1I", sizeGiB: 600, rpm: 10000})),
            arrays: [{drives: [0], logicalDrives: [{number: 0, raid: "0"}]}],
        }));
        arvo = startArvo(folders);
        ({page, problems} = await openInterface(browser, await arvo.url));
        [first, second, third] = await controllers(page);
    });
    after(async () => {
        await browser?.close();
        await arvo?.stop();
        folders?.remove();
    });

    test("with a login held, the branches the console may have changed are drawn as not read again, and read when chosen", async () => {
        const [volume] = await childIds(page, first, "TypeLogicalDrive");
        assert.equal((await statusMarks(page, first))[volume], "ok");
        const [manager] = await childIds(page, second, "TypeEncryptionManager");
        await visit(page, manager);
        await openAction(page, kLogin, "#details");
        await fillPasswords(page, kPassword);
        assert.match((await submitPage(page)).status, /^Executed/, await notesText(page));
        await leave(page, "login");
        await paneOffers(page, manager, kLogout);

        await openConsole(page);
        await treeDrawnAgainAfter(page, () => enterConsoleLine(page, "ctrl slot=1 pd 1I:0:1 modify disablepd forced"));
        await enterConsoleLine(page, "ctrl slot=1 ld all show");
        const output = await page.locator("#console-output").innerText();
        assert.match(output, /logicaldrive 1 \(.*RAID 0, Failed\)/, output);
        await closeConsole(page);

        // Only the controller with the login was read: the others show no
        // status at all, and say how to read them.
        assert.deepEqual(await unreadBranches(page), [first, third]);
        for (const branch of [first, third])
            for (const [id, mark] of Object.entries(await statusMarks(page, branch)))
                assert.equal(mark, "unread", `${id} of ${branch}`);
        assert.match(await item(page, first).locator(":scope > .unread-note").innerText(), /^Not read again after a console command that may have changed it, to keep an encryption login, so no status is shown\. Select a device here to read it/);
        assert.match(await item(page, volume).locator(":scope > .row").getAttribute("title"), /^No status shown: the console may have changed these devices/);
        assert.deepEqual(await rawKeys(page), []);
        await page.screenshot({path: join(kBuildFolder, "browser-tree-not-read-again.png")});

        // A page's own reading of its controller leaves the others as they
        // were: unread.
        await openLink(page, "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_CRYPTO");
        await fillPasswords(page, kNewPassword);
        assert.match((await submitPage(page)).status, /^Executed/, await notesText(page));
        await treeDrawnAgainAfter(page, () => leave(page, "officer's password"));
        await paneOffers(page, manager, kLogout);
        assert.deepEqual(await unreadBranches(page), [first, third]);

        // Going there reads it: the volume shows the failure, and the login
        // on the controller left is ended.
        await visit(page, volume);
        assert.deepEqual(await unreadBranches(page), [third]);
        assert.equal((await statusMarks(page, first))[volume], "fail");
        assert.match(await paneText(page), /Failed/);
        await visit(page, manager);
        await paneOffers(page, manager, kLogin);
        assert.deepEqual(problems, []);
    });

    test("with no login held and no secret typed, a console change on another controller shows at once with the whole tree", async () => {
        const [volume] = await childIds(page, third, "TypeLogicalDrive");
        await openConsole(page);
        await treeDrawnAgainAfter(page, () => enterConsoleLine(page, "ctrl slot=5 pd 1I:0:1 modify disablepd forced"));
        await enterConsoleLine(page, "ctrl slot=5 ld all show");
        const output = await page.locator("#console-output").innerText();
        assert.match(output, /logicaldrive 1 \(.*RAID 1, Interim Recovery Mode\)/, output);
        await closeConsole(page);
        assert.deepEqual(await unreadBranches(page), []);
        assert.equal((await statusMarks(page, third))[volume], "warn");
        assert.deepEqual(problems, []);
    });

    test("a login made at the console holds through the next console session's changes, and shows once its controller is chosen", async () => {
        await visit(page, first);
        await openConsole(page);
        await enterConsoleLine(page, "ctrl slot=2 login user=crypto");
        await treeDrawnAgainAfter(page, () => enterConsoleLine(page, kNewPassword));
        await closeConsole(page);
        assert.deepEqual(await unreadBranches(page), [second, third]);

        await openConsole(page);
        await treeDrawnAgainAfter(page, () => enterConsoleLine(page, "ctrl slot=1 pd 1I:0:2 modify disablepd forced"));
        const before = (await page.locator("#console-output").innerText()).length;
        await enterConsoleLine(page, "ctrl slot=2 setpasswd suser=?");
        const output = (await page.locator("#console-output").innerText()).slice(before);
        assert.match(output, /Available options are:\n {3}crypto\n/, output);
        await closeConsole(page);
        // Still not read: its branch says so, and choosing it shows the
        // login.
        assert.deepEqual(await unreadBranches(page), [second, third]);
        assert.match(await item(page, second).locator(":scope > .unread-note").innerText(), /to keep an encryption login/);
        const [manager] = await childIds(page, second, "TypeEncryptionManager");
        await visit(page, manager);
        await paneOffers(page, manager, kLogout);
        assert.deepEqual(problems, []);
    });
});
