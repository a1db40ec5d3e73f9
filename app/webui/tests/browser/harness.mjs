// Starts the desktop program on the default machine and a headless Chromium
// for it. Waits are on conditions with generous limits: CI machines may be
// small and the program runs under the sanitizers.
import {spawn} from "node:child_process";
import {mkdtempSync, rmSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {chromium} from "playwright-core";

export const kLongWait = 120_000;

export function freshFolders() {
    const root = mkdtempSync(join(tmpdir(), "vw-browser-"));
    return {root, state: join(root, "state"), config: join(root, "config"), remove: () => rmSync(root, {recursive: true, force: true})};
}

// The program with the given state folder (and, when the folders name them,
// machine description, lock folder, or a limit on its open descriptors, as
// "ulimit -n" sets it); resolves once it printed its start address.
export function startArvo(folders) {
    const environment = {...process.env, VW_STATE_DIR: folders.state, VW_CONFIG_DIR: folders.config};
    delete environment.ARVO_HTML_PATH;
    delete environment.VW_MACHINE;
    if (folders.machine)
        environment.VW_MACHINE = folders.machine;
    // A machine of its own also has locks of its own: programs on other
    // machines then never wait for each other's controllers.
    if (folders.locks)
        environment.VW_LOCK_DIR = folders.locks;
    delete environment.DISPLAY;
    const [program, args] = folders.descriptorLimit
        ? ["/bin/sh", ["-c", `ulimit -n ${folders.descriptorLimit} && exec "$0" -nobrowser`, process.env.VW_ARVO]]
        : [process.env.VW_ARVO, ["-nobrowser"]];
    const child = spawn(program, args, {env: environment, stdio: ["ignore", "pipe", "pipe"]});
    let output = "";
    let errors = "";
    child.stderr.on("data", chunk => { errors += chunk; });
    const exited = new Promise(resolve => child.on("exit", (code, signal) => resolve({code, signal})));
    const url = new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`no start address after ${kLongWait} ms: ${errors}`)), kLongWait);
        child.stdout.on("data", chunk => {
            output += chunk;
            const match = output.match(/http:\/\/127\.0\.0\.1:\d+\/arvo\.htm\?\S+/);
            if (match) {
                clearTimeout(timer);
                resolve(match[0]);
            }
        });
        exited.then(({code}) => reject(new Error(`arvo ended (${code}) before printing its address: ${errors}`)));
    });
    return {
        url,
        exited,
        errors: () => errors,
        // How it ended, or null when it still runs after that many
        // milliseconds. The timer goes with the answer: a pending one would
        // keep the test process alive until it fired.
        async endedWithin(milliseconds) {
            let timer;
            const late = new Promise(resolve => { timer = setTimeout(() => resolve(null), milliseconds); });
            try {
                return await Promise.race([exited, late]);
            } finally {
                clearTimeout(timer);
            }
        },
        // Ends it as the interface's Exit does; a test that leaves a modal
        // dialog over the button ends it as a signal does, and it is killed
        // only when it hangs.
        async stop(page) {
            let clicked = false;
            if (child.exitCode === null && page && !page.isClosed())
                clicked = await page.locator("#exit-button").click({timeout: 5_000}).then(() => true, () => false);
            const timer = setTimeout(() => child.kill("SIGKILL"), 60_000);
            if (child.exitCode === null && !clicked)
                child.kill("SIGTERM");
            const result = await exited;
            clearTimeout(timer);
            return result;
        },
    };
}

export async function launchBrowser() {
    // Chromium puts its singleton socket below TMPDIR, and a socket path may
    // not exceed 107 bytes: the test entry's own temporary folder sits deep
    // in the build folder, so the browser gets a short one of its own.
    const temporary = mkdtempSync("/tmp/vw-chromium-");
    const browser = await chromium.launch({
        executablePath: "/usr/bin/chromium",
        headless: true,
        env: {...process.env, TMPDIR: temporary},
        args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync"],
    }).catch(error => {
        rmSync(temporary, {recursive: true, force: true});
        throw error;
    });
    browser.on("disconnected", () => rmSync(temporary, {recursive: true, force: true}));
    return browser;
}

// A page at 1280x800 that has loaded the interface and its device tree.
export async function openInterface(browser, url) {
    const context = await browser.newContext({viewport: {width: 1280, height: 800}});
    const page = await context.newPage();
    const problems = [];
    page.on("pageerror", error => problems.push(String(error)));
    await page.goto(url);
    await page.waitForSelector("body[data-ready=true]", {timeout: kLongWait});
    return {page, problems};
}

// Display-string keys that reached the screen untranslated.
export async function rawKeys(page) {
    const shown = await page.evaluate(() => document.body.innerText);
    return shown.match(/\b(?:STR|ATTR|ICON|GUI|OPERATION)_[A-Z0-9_]+/g) || [];
}

// Types a line (or an answer) into the console's field and waits until the
// library has answered it.
export async function enterConsoleLine(page, text) {
    const before = await page.locator("#console-output").textContent();
    await page.fill("#console-line", text);
    await page.press("#console-line", "Enter");
    await page.waitForFunction(
        ([length]) => document.getElementById("console-output").textContent.length > length &&
                      !document.getElementById("console-line").disabled,
        [before.length], {timeout: kLongWait});
}
