// Secrets and texts typed on the encryption pages reach the controller as
// typed, percent codes in them included, and the recovery page says and
// keeps its length rules. A machine of one encryption controller, already
// set up: the console logs in, and checks what the pages stored.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {pbkdf2Sync} from "node:crypto";
import {readdirSync, readFileSync, writeFileSync} from "node:fs";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";
import {enterConsoleLine, explained, freshFolders, kLongWait, launchBrowser, openInterface, startArvo} from "./harness.mjs";
import {childIds, control, pageShown, submitPage, visit} from "./steps.mjs";
import {leave} from "./pagesweep.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const kOfficerPassword = "Crypto-Officer1!";
// Each holds a percent code as typed text. The page sends "%26" as
// "%2526", which decoded twice became "&" ("%2B" a "+", "%25" a "%").
const kQuestion = "Which room%26 which rack%2B shelf 100%25?";
const kAnswer = "Cellar%2526-Room+B7-Rack";
const kNewPassword = "Pa%26ss-Wd%2B1";

let browser;
let folders;
let arvo;
before(async () => {
    folders = freshFolders();
    // The second controller of the console's encryption machine alone: its
    // crypto officer has a password, and a login holds while the page reads
    // the tree.
    const machine = JSON.parse(readFileSync(join(here, "../../../cli/tests/data/encryption_cli_machine.json"), "utf8"));
    machine.adapters = machine.adapters.filter(adapter => adapter.slot === 2);
    folders.machine = join(folders.root, "one_encryption_controller.json");
    writeFileSync(folders.machine, JSON.stringify(machine));
    browser = await launchBrowser();
    arvo = startArvo(folders);
});
after(async () => {
    await browser?.close();
    await arvo?.stop();
    folders?.remove();
});

// The controller's encryption record in the machine's saved state.
function savedEncryption() {
    const file = readdirSync(folders.state).find(n => /^sim-.*\.state\.json$/.test(n));
    let found;
    JSON.parse(readFileSync(join(folders.state, file), "utf8"), (key, value) => {
        if (key === "encryption" && value?.recoveryText !== undefined)
            found = value;
        return value;
    });
    return found;
}

// Whether the text is the one a "pbkdf2-sha256$iterations$salt$digest" was
// made of.
function digestOf(digest, text) {
    const [, iterations, salt, expected] = digest.split("$");
    return pbkdf2Sync(text, Buffer.from(salt, "hex"), Number(iterations), 32, "sha256").toString("hex") === expected;
}

async function atConsole(page, lines) {
    await page.click("#console-button");
    await page.waitForSelector("#console-layer:not([hidden])");
    for (const line of lines)
        await enterConsoleLine(page, line);
    const output = await page.locator("#console-output").innerText();
    await page.click("#console-close");
    await page.waitForSelector("#console-layer", {state: "hidden", timeout: kLongWait});
    return output;
}

// Opens a link of the encryption dashboard.
async function openDashboardLink(page, manager, operation) {
    await visit(page, manager);
    const link = page.locator(`#details a[data-operation="${operation}"]`);
    await explained(page, () => link.click({timeout: kLongWait}));
    await explained(page, () => page.waitForFunction(pageShown, null, {timeout: kLongWait}));
}

test("typed secrets with percent codes are stored as typed; the recovery page keeps its lengths", {timeout: 600_000}, async () => {
    const {page, problems} = await openInterface(browser, await arvo.url);
    const [controller] = await page.locator('#tree > [role=treeitem][data-type="TypeOrrinArrayController"]')
                                   .evaluateAll(nodes => nodes.map(n => n.dataset.id));
    const [manager] = await childIds(page, controller, "TypeEncryptionManager");
    await atConsole(page, ["ctrl slot=2 login user=crypto", kOfficerPassword]);

    // The recovery page says how long each text must be, and refuses a short
    // one by its name before anything is sent.
    await openDashboardLink(page, manager, "OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS");
    const question = control(page, "ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION");
    const answer = control(page, "ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER");
    assert.equal(await question.locator(".limit").innerText(), "16 to 256 characters");
    assert.equal(await answer.locator(".limit").innerText(), "16 to 64 characters");
    await question.locator("input").fill("Which room?");
    await answer.locator("input").fill(kAnswer);
    await page.locator("#operation-buttons button.default").click();
    assert.equal(await question.locator(".field-error").innerText(),
                 "Encryption recovery question - The value entered contains less than the minimum number of characters: 16");
    assert.equal(await answer.locator(".field-error").isHidden(), true);
    assert.equal(savedEncryption().recoveryText, "Name of the first server room?");

    await question.locator("input").fill(kQuestion);
    assert.match((await submitPage(page)).status, /^Executed/);
    await leave(page, "recovery question");

    await openDashboardLink(page, manager, "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_CRYPTO");
    for (const input of await control(page, "ATTR_NAME_NEW_PASSWORD").locator("input").all())
        await input.fill(kNewPassword);
    assert.match((await submitPage(page)).status, /^Executed/);
    await leave(page, "crypto officer password");

    const saved = savedEncryption();
    assert.equal(saved.recoveryText, kQuestion);
    assert.ok(digestOf(saved.recoveryAnswerDigest, kAnswer), "the saved recovery answer is not the one typed");
    assert.ok(digestOf(saved.passwords.cryptoDigest, kNewPassword), "the saved password is not the one typed");

    // The console logs in with the password as typed on the page.
    const output = await atConsole(page, ["ctrl slot=2 logout", "ctrl slot=2 login user=crypto", kNewPassword,
                                        "ctrl slot=2 show config detail"]);
    assert.doesNotMatch(output, /attempt\(s\) remaining|Invalid/);
    assert.match(output, /^ *Encryption Login Status: Crypto$/m);
    assert.deepEqual(problems, []);
    await arvo.stop(page);
});
