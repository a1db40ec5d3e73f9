// What the page's background activity poll costs with slot 1's controller
// in the pane: the controller commands and calls of each poll, its
// duration, and how long a click on a tree row waits for its pane while a
// poll runs. Not a test: it prints figures. Run it against a Release build
// (see the README):
//
//   cmake --build build-bench --target arvo vw_web_files vw-discovery-bench
//   node programs/tools/poll-cost.mjs [path of arvo] [-polls N] [-clicks N] [-cases idle,idle1000,one,25,64,stopped,migrated,degraded] [-novlog]
//
// Each case is a fresh program on a machine of its own with slot 1's
// controller chosen in the tree. Two cases first bring work to its end
// through the console: a rebuild that stops as its spare fails too, and a
// migration that goes on degraded after a drive failed. Its polls are
// counted untouched; then rows of that controller's branch are clicked as a
// poll begins, each followed by a click on the controller again, with
// nothing running then.
//
// The commands are counted in the program's verbose log (-vlogfile): each
// pass-through request sent to a controller or adapter is one line
// "SCSIPT(<cdb>) Dir:..." (or "CSMIPT(<cdb>) Address:..."), and the BMIC or
// SCSI line before it names the command it carries. Writing that log
// costs time of its own (a poll of 384 commands took a fifth longer): with
// -novlog the program runs without it, and only the times are measured.
import {execFileSync} from "node:child_process";
import {existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {dirname, join, resolve} from "node:path";
import {fileURLToPath} from "node:url";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const {enterConsoleLine, kLongWait, launchBrowser, startArvo} = await import("../../app/webui/tests/browser/harness.mjs");

const options = {arvo: join(root, "build-bench/bin/arvo"), polls: 8, clicks: 4, cases: null, vlog: true};
for (let i = 2; i < process.argv.length; ++i) {
    const arg = process.argv[i];
    if (arg === "-polls")
        options.polls = Number(process.argv[++i]);
    else if (arg === "-clicks")
        options.clicks = Number(process.argv[++i]);
    else if (arg === "-cases")
        options.cases = process.argv[++i].split(",");
    else if (arg === "-novlog")
        options.vlog = false;
    else
        options.arvo = arg;
}
options.arvo = resolve(options.arvo);
// The tests' harness starts the program this names.
process.env.VW_ARVO = options.arvo;
const binFolder = dirname(options.arvo);

// A page quiet this long before a call begins a poll (or a click's reading):
// polls come 3 s after the last one ended, and a poll's calls follow each
// other at once.
const kQuietMilliseconds = 1000;

// ---- machines ----------------------------------------------------------

const defaultMachine = () => JSON.parse(readFileSync(join(root, "platform/sim/machines/default.json"), "utf8"));
const slot1 = machine => machine.adapters.find(adapter => adapter.slot === 1).controller;

// The default machine with its one rebuild (slot 1's "Scratch") over:
// the logical drive is described as it stands once the rebuild ended.
function defaultIdle() {
    const machine = defaultMachine();
    for (const array of slot1(machine).arrays)
        for (const ld of array.logicalDrives) {
            delete ld.status;
            delete ld.volume;
        }
    return machine;
}

// The default machine with slot 1's background work held in place, and
// `count` logical drives rebuilding there: "Scratch" and count-1 more of
// 4 GiB on the same array (RAID 10 over drives 0-5, drive 5 rebuilt).
function defaultRebuilding(count) {
    const machine = defaultMachine();
    const controller = slot1(machine);
    controller.transformation = {blocksPerSecond: 0};
    const array = controller.arrays[0];
    const scratch = array.logicalDrives.find(ld => ld.status === "recovering");
    const used = new Set(controller.arrays.flatMap(a => a.logicalDrives.map(ld => ld.number)));
    let number = 0;
    for (let k = 1; k < count; ++k) {
        while (used.has(number))
            ++number;
        used.add(number);
        array.logicalDrives.push({number, raid: "10", stripSizeKiB: 128, sizeGiB: 4, label: `Rebuild ${k}`, status: "recovering",
                                  volume: {...scratch.volume, blocksLeft: 2_000_000}});
    }
    controller.maxLogicalDrives = Math.max(controller.maxLogicalDrives || 32, number + 1);
    return machine;
}

// The default machine ready for a RAID 5 to 6 migration of slot 1's first
// volume that nothing rebuilds when a drive fails: without the spare, the
// caching volume (which holds every transformation of its controller) and
// the rebuild of "Scratch".
function defaultMigratable() {
    const machine = defaultIdle();
    const controller = slot1(machine);
    delete controller.arrays[0].spares;
    controller.arrays.pop();
    delete controller.ssdCaching;
    controller.transformation.blocksPerSecond = 2 ** 24;
    return machine;
}

function arrayMachine(drives) {
    const tool = join(binFolder, "vw-discovery-bench");
    if (!existsSync(tool))
        throw new Error(`${tool} is missing: build the target vw-discovery-bench`);
    return JSON.parse(execFileSync(tool, ["--describe-array", String(drives)], {encoding: "utf8", maxBuffer: 1 << 28}));
}

// Whether slot 1's controller, as the simulated machine last saved it, has
// a volume transforming, rebuilding or waiting to.
function slot1AtWork(stateFolder) {
    const name = readdirSync(stateFolder).find(file => file.endsWith(".state.json"));
    const state = JSON.parse(readFileSync(join(stateFolder, name), "utf8"));
    return state.controllers.slot1.arrays.some(array => array.logicalDrives.some(
        volume => ["expanding", "queuedForExpansion", "recovering", "readyForRecovery"].includes(volume.status)));
}

async function consoleLines(page, lines) {
    await page.click("#console-button");
    for (const line of lines)
        await enterConsoleLine(page, line);
    await page.click("#console-close");
}

// Waits for the controller to save its state with nothing at work, then for
// the readings the console and the work's end begin. The simulated work
// moves on as the controller is asked: a build whose page no longer polls
// a degraded volume's work would leave it standing, so the console asks.
async function workOver(page, stateFolder) {
    const deadline = Date.now() + 10 * kLongWait;
    await page.click("#console-button");
    while (slot1AtWork(stateFolder)) {
        if (Date.now() > deadline)
            throw new Error("the work did not end");
        await enterConsoleLine(page, "ctrl slot=1 ld all show status");
        await page.waitForTimeout(2_000);
    }
    await page.click("#console-close");
    await page.waitForTimeout(10_000);
}

// Logical drive 3 rebuilds onto 1I:1:6; that drive fails, and logical
// drives 1-3 rebuild onto the spare 1I:1:7, which fails too.
async function stopRebuild(page, stateFolder) {
    await consoleLines(page, ["ctrl slot=1 pd 1I:1:6 modify disablepd forced", "ctrl slot=1 pd 1I:1:7 modify disablepd forced"]);
    await workOver(page, stateFolder);
}

// The first volume migrates from RAID 5 to 6 and, once the page shows it at
// work, a drive of its array fails.
async function degradeMigration(page, stateFolder) {
    await consoleLines(page, ["ctrl slot=1 ld 1 modify raid=6 forced"]);
    await page.waitForFunction(() => [...document.querySelectorAll("#tree .activity")].some(a => /^Transforming \d/.test(a.textContent)),
                               null, {timeout: kLongWait});
    await consoleLines(page, ["ctrl slot=1 pd 1I:1:2 modify disablepd forced"]);
    await workOver(page, stateFolder);
}

// A RAID 5 to 6 migration whose array lost a drive, held in place (the
// library's own test machine for it): one degraded transformation at work.
function degradedAtWork() {
    const machine = JSON.parse(readFileSync(join(root, "app/webui/tests/data/degraded_work.json"), "utf8"));
    machine.adapters[0].controller.transformation = {blocksPerSecond: 0};
    return machine;
}

const kCases = [
    {key: "idle", name: "default machine, nothing at work", machine: defaultIdle},
    {key: "idle1000", name: "1,000 drives, nothing at work", machine: () => arrayMachine(1000)},
    {key: "one", name: "default machine, 1 rebuilding", machine: () => defaultRebuilding(1)},
    {key: "25", name: "default machine, 25 rebuilding", machine: () => defaultRebuilding(25)},
    {key: "64", name: "default machine, 64 rebuilding", machine: () => defaultRebuilding(64)},
    {key: "stopped", name: "default machine, a rebuild stopped", machine: defaultMachine, prepare: stopRebuild},
    {key: "migrated", name: "default machine, a degraded migration ended", machine: defaultMigratable, prepare: degradeMigration},
    {key: "degraded", name: "a degraded migration at work", machine: degradedAtWork},
];

// ---- the verbose log -----------------------------------------------------

// Names of the controller commands by opcode and direction, from the
// library's own table of them; an opcode that several commands share, or
// that the table lacks, shows as itself.
const commandNames = (() => {
    const names = new Map();
    try {
        const table = readFileSync(join(root, "devicemodel/sysmod/ControllerCommandTraitTable.h"), "utf8");
        for (const [, name, opcode, direction] of table.matchAll(/\{"(\w+?)(?:Trait)?", 0x([0-9A-Fa-f]+), \d+, Command::kDirection(\w+)/g)) {
            const key = `${parseInt(opcode, 16)}:${direction === "Out" ? "Out" : "In"}`;
            names.set(key, names.has(key) ? null : name);
        }
    } catch {
        // Opcodes alone, then.
    }
    return names;
})();

// The commands a stretch of the verbose log sent. A BMIC or SCSI request
// line names the command; the pass-through line after it, if any, is how it
// went, and a pass-through line alone (a CSMI request) counts by itself.
function commandsIn(text) {
    const commands = [];
    let pending = null;
    const flush = () => {
        if (pending)
            commands.push(pending);
        pending = null;
    };
    for (const line of text.split("\n")) {
        const body = line.replace(/^\[[^\]]*\] /, "");
        let match;
        if ((match = body.match(/^BMIC\(([0-9A-F]{2}),[0-9A-F]+\) Dir:(\w+)/))) {
            flush();
            const key = `${parseInt(match[1], 16)}:${match[2] === "Out" ? "Out" : "In"}`;
            pending = commandNames.get(key) || `BMIC ${match[1]} ${match[2]}`;
        } else if ((match = body.match(/^SCSI\(([0-9A-F]{2})[0-9A-F]*\)$/))) {
            flush();
            pending = `SCSI ${match[1]}`;
        } else if ((match = body.match(/^(SCSIPT|CSMIPT)\(([0-9A-F]*)\) (Dir:|Address:)/))) {
            // A BMIC command's second byte is its unit: the logical drive
            // of a logical drive's command, 0 for the controller's own.
            if (pending && /^2[67]/.test(match[2]) && !pending.startsWith("SCSI "))
                pending += ` #${parseInt(match[2].slice(2, 4), 16)}`;
            commands.push(pending || `${match[1]} ${match[2].slice(0, 2)}`);
            pending = null;
        } else if (/^(BMIC|SCSI)\(.*Status:/.test(body)) {
            flush();
        }
    }
    flush();
    return commands;
}

function tally(list) {
    const counts = new Map();
    for (const entry of list)
        counts.set(entry, (counts.get(entry) || 0) + 1);
    return [...counts].map(([name, n]) => (n > 1 ? `${name} x${n}` : name)).join(", ");
}

// ---- the program ---------------------------------------------------------

// Installed in the page before its scripts: every call of the library's
// methods is recorded with its times, and the first call after a quiet
// spell (a poll's first) asks this program for the log's length first. In a
// poll the program marks call by call, each call asks before and after.
function recordCalls() {
    const original = window.fetch.bind(window);
    const calls = (window.__vwCalls = []);
    let open = 0;
    let lastEnd = -Infinity;
    let everyCall = false;
    window.fetch = async (input, init) => {
        const path = typeof input === "string" ? input : input.url;
        const found = /([A-Za-z]+)\.json$/.exec(path.split("?")[0]);
        if (!found || init?.method !== "POST" || !window.__vwMark)
            return original(input, init);
        const entry = {method: found[1]};
        const quiet = open === 0 && performance.now() - lastEnd > window.__vwQuiet;
        ++open;
        try {
            if (quiet) {
                const answer = await window.__vwMark(entry.method);
                entry.group = answer.group;
                everyCall = answer.everyCall;
                entry.before = answer.offset;
            } else {
                entry.group = calls.length > 0 ? calls[calls.length - 1].group : 0;
                if (everyCall)
                    entry.before = (await window.__vwMark(null)).offset;
            }
            entry.start = performance.now();
            calls.push(entry);
            const response = await original(input, init);
            entry.end = performance.now();
            if (everyCall)
                entry.after = (await window.__vwMark(null)).offset;
            return response;
        } finally {
            --open;
            lastEnd = performance.now();
        }
    };
    // When a press on a row began and when the pane showed that row's device.
    window.__vwClicks = [];
    document.addEventListener("pointerdown", event => {
        const item = event.target.closest?.("#tree [role=treeitem]");
        if (item)
            window.__vwClicks.push({id: item.dataset.id, pressed: performance.now(), shown: null});
    }, true);
    const watchDetails = () => {
        const details = document.getElementById("details");
        if (!details)
            return requestAnimationFrame(watchDetails);
        new MutationObserver(() => {
            const last = window.__vwClicks[window.__vwClicks.length - 1];
            if (last && last.shown === null && details.dataset.device === last.id)
                last.shown = performance.now();
        }).observe(details, {attributes: true, attributeFilter: ["data-device"]});
    };
    watchDetails();
}

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted.length === 0 ? NaN : sorted[Math.floor((sorted.length - 1) / 2)];
}

async function runCase(browser, kase) {
    const folder = mkdtempSync(join(tmpdir(), "vw-poll-cost-"));
    const machinePath = join(folder, "machine.json");
    const vlog = join(folder, "verbose.log");
    for (const sub of ["state", "config", "locks"])
        mkdirSync(join(folder, sub));
    writeFileSync(machinePath, JSON.stringify(kase.machine()));
    const arvo = startArvo({state: join(folder, "state"), config: join(folder, "config"), locks: join(folder, "locks"),
                            machine: machinePath, options: options.vlog ? ["-vlogfile", vlog] : []});
    let context, page;
    try {
        const url = await arvo.url;
        context = await browser.newContext({viewport: {width: 1280, height: 800}});
        page = await context.newPage();

        // Quiet marks: the log's length at each, and who waits for the next.
        const marks = [];
        let waiters = [];
        let everyCallGroup = -1;
        await page.exposeFunction("__vwMark", method => {
            const offset = existsSync(vlog) ? statSync(vlog).size : 0;
            if (method === null)
                return {offset};
            marks.push({offset, method});
            const group = marks.length;
            for (const waiter of waiters)
                waiter(group);
            waiters = [];
            return {offset, group, everyCall: group === everyCallGroup};
        });
        const nextQuietCall = () => new Promise(done => waiters.push(done));
        await page.addInitScript(`window.__vwQuiet = ${kQuietMilliseconds}; (${recordCalls})();`);

        const loadStarted = Date.now();
        await page.goto(url);
        await page.waitForSelector("body[data-ready=true]", {timeout: kLongWait});
        const loadSeconds = (Date.now() - loadStarted) / 1000;

        const controller = await page.locator('#tree > [role=treeitem][data-type="TypeOrrinArrayController"]').first()
                                     .getAttribute("data-id");
        const row = id => page.locator(`#tree [role=treeitem][data-id="${id}"] > .row`);
        const paneShows = id => page.waitForFunction(shown => document.getElementById("details").dataset.device === shown,
                                                     id, {timeout: kLongWait});
        await page.waitForSelector('#tree[aria-busy="false"]', {timeout: kLongWait});
        await row(controller).click();
        await paneShows(controller);
        await kase.prepare?.(page, join(folder, "state"));
        const working = await page.evaluate(id => {
            const top = document.querySelector(`#tree > [role=treeitem][data-id="${id}"]`);
            return [...top.querySelectorAll("[role=treeitem] > .row > .activity")].filter(a => a.textContent !== "").length;
        }, controller);

        // The polls, untouched: the calls from one quiet mark to the next.
        // The first mark after the selection begins the first poll counted,
        // the one after the last ends it; then, with the log, one poll more
        // is marked call by call, for what each call sent.
        const firstGroup = await nextQuietCall();
        everyCallGroup = options.vlog ? firstGroup + options.polls : -1;
        while (marks.length < firstGroup + options.polls + (options.vlog ? 1 : 0))
            await nextQuietCall();
        const calls = await page.evaluate(() => window.__vwCalls);
        const text = options.vlog ? readFileSync(vlog) : Buffer.alloc(0);
        const commandsBetween = (from, to) => commandsIn(text.subarray(from, to).toString("utf8"));
        const polls = [];
        for (let group = firstGroup; group < firstGroup + options.polls; ++group) {
            const own = calls.filter(call => call.group === group);
            const commands = commandsBetween(marks[group - 1].offset, marks[group].offset);
            polls.push({calls: own, commands, duration: own.at(-1).end - own[0].start});
        }
        const perCall = calls.filter(call => call.group === everyCallGroup && call.after !== undefined)
                             .map(call => ({...call, commands: commandsBetween(call.before, call.after)}));

        // Clicks: a row of the controller's branch pressed as a poll begins,
        // then the controller again (nothing runs then: the poll ended
        // before the row's pane was read).
        const rows = await page.evaluate(id => {
            const top = document.querySelector(`#tree > [role=treeitem][data-id="${id}"]`);
            const visible = item => item.querySelector(":scope > .row").getClientRects().length > 0;
            return [...top.querySelectorAll("[role=treeitem][data-type]")].filter(visible).map(item => item.dataset.id);
        }, controller);
        const chosen = rows.filter((_, i) => i % Math.max(1, Math.floor(rows.length / options.clicks)) === 0)
                           .slice(0, options.clicks);
        const clicked = await page.evaluate(() => window.__vwClicks.length);
        for (const id of chosen) {
            await nextQuietCall();
            await row(id).click();
            await paneShows(id);
            await row(controller).click();
            await paneShows(controller);
        }
        const clicks = (await page.evaluate(() => window.__vwClicks)).slice(clicked);
        const waits = clicks.map(click => click.shown - click.pressed);
        const duringPoll = waits.filter((_, i) => i % 2 === 0);
        const idle = waits.filter((_, i) => i % 2 === 1);

        return {kase, loadSeconds, working, polls, perCall, duringPoll, idle};
    } finally {
        await arvo.stop(page);
        await context?.close();
        rmSync(folder, {recursive: true, force: true});
    }
}

function report(result) {
    const {kase, polls, perCall, duringPoll, idle} = result;
    const commands = polls.map(poll => poll.commands.length);
    const counted = options.vlog ? `${median(commands)} / ${Math.max(...commands)}` : "-";
    const callCounts = polls.map(poll => poll.calls.length);
    const durations = polls.map(poll => poll.duration);
    return {
        row: [kase.name, String(result.working), counted,
              `${median(callCounts)} / ${Math.max(...callCounts)}`,
              `${median(durations).toFixed(0)} / ${Math.max(...durations).toFixed(0)}`,
              `${Math.max(...duringPoll).toFixed(0)}`, `${median(idle).toFixed(0)}`, result.loadSeconds.toFixed(1)],
        calls: tally(polls.at(-1).calls.map(call => call.method)),
        perMethod: [...new Set(perCall.map(call => call.method))].map(method => {
            const own = perCall.filter(call => call.method === method);
            const first = own[0];
            return `  ${method}${own.length > 1 ? ` (x${own.length}, the first)` : ""}: ${first.commands.length} commands` +
                   (first.commands.length > 0 ? `: ${tally(first.commands)}` : "");
        }),
    };
}

function table(header, rows) {
    const widths = header.map((_, i) => Math.max(header[i].length, ...rows.map(row => row[i].length)));
    const line = cells => cells.map((cell, i) => (i === 0 ? cell.padEnd(widths[i]) : cell.padStart(widths[i]))).join("  ");
    return [line(header), widths.map(w => "-".repeat(w)).join("  "), ...rows.map(line)].join("\n");
}

const started = Date.now();
const browser = await launchBrowser();
const results = [];
try {
    for (const kase of kCases.filter(c => !options.cases || options.cases.includes(c.key))) {
        process.stderr.write(`${kase.name} ...\n`);
        const result = await runCase(browser, kase);
        results.push(result);
        const {perMethod, calls} = report(result);
        console.log(`${kase.name}, one poll's calls: ${calls}`);
        if (options.vlog)
            for (const line of perMethod)
                console.log(line);
    }
} finally {
    await browser.close();
}
console.log();
console.log(`Polls with slot 1's controller in the pane, ${options.polls} polls a case (median / max); ` +
            `click waits over ${options.clicks} clicks (ms)${options.vlog ? "; with the verbose log" : ""}`);
console.log(table(["case", "at work", "commands/poll", "calls/poll", "poll ms", "click at poll start, max", "click, nothing running, median", "load s"],
                  results.map(result => report(result).row)));
console.log(`(${((Date.now() - started) / 1000).toFixed(0)} s)`);
