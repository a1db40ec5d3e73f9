// Starts the desktop program on the default machine and a headless Chromium
// for it. Waits are on conditions with generous limits: CI machines may be
// small and the program runs under the sanitizers.
import assert from "node:assert/strict";
import {spawn} from "node:child_process";
import {mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";
import {chromium} from "playwright-core";

export const kLongWait = 120_000;

// The default machine's description, its user an administrator (the
// console needs one), for a test to change before it starts a program on it.
export function defaultMachine() {
    const path = join(dirname(fileURLToPath(import.meta.url)), "../../../../platform/sim/machines/default.json");
    return {...JSON.parse(readFileSync(path, "utf8")), administrator: true};
}

// The program behind each address (its origin), so that a step that times
// out can give the program's error output beside what the page showed.
const programs = new Map();
// Per page: its program and its last calls.
const watched = new WeakMap();
const kCallsKept = 30;
const kTextKept = 4000;

export function freshFolders() {
    const root = mkdtempSync(join(tmpdir(), "vw-browser-"));
    return {root, state: join(root, "state"), config: join(root, "config"), remove: () => rmSync(root, {recursive: true, force: true})};
}

// The program with the given state folder (and, when the folders name them,
// machine description, lock folder, a limit on its open descriptors, as
// "ulimit -n" sets it, or options of its own); resolves once it printed its
// start address.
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
    const options = folders.options || [];
    const [executable, args] = folders.descriptorLimit
        ? ["/bin/sh", ["-c", `ulimit -n ${folders.descriptorLimit} && exec "$0" -nobrowser "$@"`, process.env.VW_ARVO, ...options]]
        : [process.env.VW_ARVO, ["-nobrowser", ...options]];
    const child = spawn(executable, args, {env: environment, stdio: ["ignore", "pipe", "pipe"]});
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
    const program = {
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
    url.then(address => programs.set(new URL(address).origin, program), () => {});
    return program;
}

// Chromium keeps only the last --disable-features it is given, so ours
// repeats Playwright's own (those of the pinned playwright-core) and adds
// the address bar's pop-up: each context is a window of its own, and a
// headless window still loads two pages of that pop-up, over a third of
// the browser's time in a page sweep.
const kPlaywrightDisabledFeatures = [
    "AvoidUnnecessaryBeforeUnloadCheckSync", "DestroyProfileOnBrowserClose", "DialMediaRouteProvider",
    "GlobalMediaControls", "HttpsUpgrades", "LensOverlay", "MediaRouter", "PaintHolding",
    "ThirdPartyStoragePartitioning", "BlockOriginHeaderModificationOnRedirect", "AvoidCorsURLLoaderRestartOnRedirect",
    "Translate", "AutoDeElevate", "OptimizationHints", "NetworkTimeServiceQuerying", "AimEnabled",
    "msForceBrowserSignIn", "msEdgeUpdateLaunchServicesPreferredVersion",
];
const kDisabledFeatures = [...kPlaywrightDisabledFeatures, "WebUIOmniboxPopup", "WebUIOmniboxAimPopup",
                           "WebUIOmniboxFullPopup"];

// The browsers this process started must disable every feature that an
// earlier --disable-features of their command line named: another
// playwright-core may name features that ours would enable again.
function checkDisabledFeatures() {
    let found = false;
    for (const pid of readdirSync("/proc").filter(name => /^\d+$/.test(name))) {
        let stat, argv;
        try {
            stat = readFileSync(`/proc/${pid}/stat`, "utf8");
            argv = readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0");
        } catch {
            continue;
        }
        const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
        if (parent !== process.pid || !argv.slice(0, 2).some(arg => arg.includes("chromium")))
            continue;
        found = true;
        const lists = argv.filter(arg => arg.startsWith("--disable-features="))
                          .map(arg => arg.slice("--disable-features=".length).split(","));
        const kept = new Set(lists.at(-1));
        const lost = [...new Set(lists.flat().filter(feature => !kept.has(feature)))];
        if (lost.length > 0)
            throw new Error(`Chromium keeps only the last --disable-features: add ${lost.join(", ")} to kDisabledFeatures ` +
                            "in harness.mjs, or they are enabled again");
    }
    assert.ok(found, "the browser's command line was not found below /proc");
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
        // The GPU's work, software-only here, runs in the browser's own
        // process.
        args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--in-process-gpu",
               `--disable-features=${kDisabledFeatures.join(",")}`],
    }).catch(error => {
        rmSync(temporary, {recursive: true, force: true});
        throw error;
    });
    browser.on("disconnected", () => rmSync(temporary, {recursive: true, force: true}));
    try {
        checkDisabledFeatures();
    } catch (error) {
        await browser.close();
        throw error;
    }
    // A page opens, and an action waits, as long as every other step waits
    // on a busy machine: with the browser entries side by side, a fresh
    // program under the sanitizers took seconds to send the start page's
    // files, and Playwright's own 30 s for a navigation or an action was the
    // one wait not sized for that. Every page (browser.newPage too) comes
    // from newContext.
    const newContext = browser.newContext.bind(browser);
    browser.newContext = async options => {
        const context = await newContext(options);
        context.setDefaultTimeout(kLongWait);
        return context;
    };
    return browser;
}

// Watches a page of the program at `url`, so that a step that fails on it
// can say what it showed (see pageReport).
export function watchPage(page, url, errors = []) {
    watch(page, programs.get(new URL(url).origin), errors);
}

// A page at 1280x800 that has loaded the interface and its device tree.
// A program on the machine described, in fresh folders, and a browser with
// the interface open on it; everything it started is ended again when it
// fails. With `verboseLog`, the program writes its verbose log to the file
// `folders.verboseLog` (a program started again on the folders too).
export async function openOnMachine(machine, {verboseLog = false} = {}) {
    const folders = freshFolders();
    folders.machine = join(folders.root, "machine.json");
    if (verboseLog) {
        folders.verboseLog = join(folders.root, "verbose.log");
        folders.options = ["-vlogfile", folders.verboseLog];
    }
    writeFileSync(folders.machine, JSON.stringify(machine));
    let browser, arvo;
    try {
        browser = await launchBrowser();
        arvo = startArvo(folders);
        return {folders, browser, arvo, ...(await openInterface(browser, await arvo.url))};
    } catch (error) {
        await arvo?.stop();
        await browser?.close();
        folders.remove();
        throw error;
    }
}

export async function openInterface(browser, url) {
    const context = await browser.newContext({viewport: {width: 1280, height: 800}});
    const page = await context.newPage();
    const problems = [];
    page.on("pageerror", error => problems.push(String(error)));
    watch(page, programs.get(new URL(url).origin), problems);
    await explained(page, () => page.goto(url));
    await explained(page, () => page.waitForSelector("body[data-ready=true]", {timeout: kLongWait}));
    return {page, problems};
}

// Keeps the page's last calls: the method, when it was sent, and how it
// ended (its status, its failure, or still open); and the files asked for
// and not yet answered, which hold up a page's opening. Bodies are not kept:
// they may hold passwords.
function watch(page, program, errors) {
    const calls = [];
    const open = new Map();
    const files = new Map();
    const started = Date.now();
    const at = () => `${((Date.now() - started) / 1000).toFixed(1)} s`;
    page.on("request", request => {
        if (request.method() !== "POST") {
            files.set(request, `${new URL(request.url()).pathname} asked for at ${at()}`);
            return;
        }
        const call = {method: new URL(request.url()).pathname.slice(1), sent: at(), outcome: "no answer yet"};
        open.set(request, call);
        calls.push(call);
        if (calls.length > kCallsKept)
            calls.shift();
    });
    page.on("response", response => {
        const call = open.get(response.request());
        if (call)
            call.outcome = `status ${response.status()} at ${at()}`;
    });
    page.on("requestfailed", request => {
        const call = open.get(request);
        if (call)
            call.outcome = `failed (${request.failure()?.errorText}) at ${at()}`;
        open.delete(request);
        files.delete(request);
    });
    page.on("requestfinished", request => {
        open.delete(request);
        files.delete(request);
    });
    watched.set(page, {program, calls, files, errors, at});
}

function tail(text, length) {
    return text.length > length ? `…${text.slice(-length)}` : text;
}

// What the page showed and the program wrote to its error output, for a step
// that failed to see what it waited for.
export async function pageReport(page) {
    const {program, calls = [], files = new Map(), errors = [], at = () => ""} = watched.get(page) || {};
    const lines = [`Page at ${at()}:`];
    // A page whose renderer is stuck is not waited for: the report is
    // given while the entry still has time.
    let stuck;
    const unread = new Promise(resolve => { stuck = setTimeout(() => resolve({unreadable: "no answer in 10 s"}), 10_000); });
    const read = page.isClosed() ? Promise.resolve({closed: true}) : page.evaluate(() => {
        const focused = document.activeElement;
        const form = document.getElementById("operation-form");
        const layer = document.getElementById("operation-layer");
        const banner = document.getElementById("banner");
        return {
            ready: document.body.dataset.ready,
            banner: banner && !banner.hidden ? banner.textContent : "",
            treeBusy: document.getElementById("tree")?.getAttribute("aria-busy"),
            pane: document.getElementById("details")?.dataset.device,
            operationLayer: layer ? (layer.hidden ? "hidden" : "shown") : "",
            operationPage: form?.dataset.page,
            operationStatus: form?.dataset.status,
            operationBusy: form?.getAttribute("aria-busy"),
            focus: focused ? [focused.tagName.toLowerCase() + (focused.id ? `#${focused.id}` : ""),
                              focused.dataset?.operation ?? focused.dataset?.action ?? focused.dataset?.id ?? ""].join(" ").trim() : "",
            text: document.body.innerText,
        };
    }).catch(error => ({unreadable: String(error)}));
    const state = await Promise.race([read, unread]);
    clearTimeout(stuck);
    const {text = "", ...rest} = state;
    lines.push(...Object.entries(rest).map(([name, value]) => `  ${name}: ${JSON.stringify(value)}`));
    lines.push("Last calls:", ...calls.map(call => `  ${call.method} sent at ${call.sent}: ${call.outcome}`));
    if (files.size > 0)
        lines.push("Files not answered yet:", ...[...files.values()].map(file => `  ${file}`));
    if (errors.length > 0)
        lines.push("Errors of the page's code:", ...errors.map(error => `  ${error}`));
    lines.push("Visible text:", tail(text, kTextKept));
    lines.push("Program's error output:", program ? tail(program.errors(), kTextKept) || "(none)" : "(not known)");
    return lines.join("\n");
}

// Runs a step; if it fails (a wait that timed out), its error carries the
// page report.
export async function explained(page, step) {
    try {
        return await step();
    } catch (error) {
        if (error.withPageReport)
            throw error;
        const report = await pageReport(page).catch(reason => `No page report: ${reason}`);
        const explainedError = new Error(`${error.message}\n${report}`, {cause: error});
        explainedError.withPageReport = true;
        throw explainedError;
    }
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
    await explained(page, () => page.waitForFunction(
        ([length]) => document.getElementById("console-output").textContent.length > length &&
                      !document.getElementById("console-line").disabled,
        [before.length], {timeout: kLongWait}));
}
