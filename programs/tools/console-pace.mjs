// How long the console takes to answer lines that change the configuration
// typed one after another, each as soon as the one before is answered (or,
// with -pause, that many milliseconds after), with the tree read again
// behind them: the time the lines wait for their answers, from each Enter
// to its answer, added up; without a pause, the time from the first Enter
// to the last answer. For each build given, the builds taking turns. Not a
// test: it prints figures. Run it against Release builds (arvo and the web
// files), see the README.
//
//   node programs/tools/console-pace.mjs [-machine FILE] [-rounds N] [-pause MS] <arvo> [<arvo> ...]
//
// The machine is the default one unless given (or VW_MACHINE names one).
import {copyFileSync} from "node:fs";
import {dirname, join, resolve} from "node:path";
import {fileURLToPath} from "node:url";
import {performance} from "node:perf_hooks";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const args = process.argv.slice(2);
let machine = process.env.VW_MACHINE || join(root, "platform/sim/machines/default.json");
let rounds = 3;
let pause = 0;
const builds = [];
for (let i = 0; i < args.length; ++i) {
    if (args[i] === "-machine")
        machine = resolve(args[++i]);
    else if (args[i] === "-rounds")
        rounds = Number(args[++i]);
    else if (args[i] === "-pause")
        pause = Number(args[++i]);
    else
        builds.push(resolve(args[i]));
}
if (builds.length === 0 || !(rounds > 0) || !(pause >= 0)) {
    console.error("usage: node programs/tools/console-pace.mjs [-machine FILE] [-rounds N] [-pause MS] <arvo> [<arvo> ...]");
    process.exit(2);
}
process.env.VW_ARVO = builds[0];
const {freshFolders, kLongWait, launchBrowser, openInterface, startArvo} =
    await import("../../app/webui/tests/browser/harness.mjs");

// Five settings of slot 1's controller, each a change.
const kLines = ["ctrl slot=1 modify rebuildpriority=high", "ctrl slot=1 modify expandpriority=high",
                "ctrl slot=1 modify rebuildpriority=low", "ctrl slot=1 modify expandpriority=low",
                "ctrl slot=1 modify rebuildpriority=medium"];

// Types the line and waits for its answer; gives the time from the Enter.
async function enter(page, line) {
    const before = (await page.locator("#console-output").textContent()).length;
    await page.fill("#console-line", line);
    const started = performance.now();
    await page.press("#console-line", "Enter");
    await page.waitForFunction(length => document.getElementById("console-output").textContent.length > length &&
                                         !document.getElementById("console-line").disabled,
                               before, {timeout: kLongWait});
    const answer = (await page.locator("#console-output").textContent()).slice(before);
    if (/Error:/.test(answer))
        throw new Error(`"${line}" was refused: ${answer}`);
    return performance.now() - started;
}

async function measure(browser, arvoPath) {
    process.env.VW_ARVO = arvoPath;
    const folders = freshFolders();
    folders.machine = join(folders.root, "machine.json");
    copyFileSync(machine, folders.machine);
    // Locks of its own: no other program on this computer holds its
    // controllers.
    folders.locks = join(folders.root, "locks");
    const arvo = startArvo(folders);
    try {
        const {page} = await openInterface(browser, await arvo.url);
        await page.click("#console-button");
        await page.waitForSelector("#console-layer:not([hidden])", {timeout: kLongWait});
        let elapsed = 0;
        for (const [index, line] of kLines.entries()) {
            if (pause > 0 && index > 0)
                await page.waitForTimeout(pause);
            elapsed += await enter(page, line);
        }
        await page.click("#console-close");
        await arvo.stop(page);
        await page.context().close();
        return elapsed;
    } finally {
        await arvo.stop();
        folders.remove();
    }
}

const browser = await launchBrowser();
const times = builds.map(() => []);
try {
    for (let round = 0; round < rounds; ++round)
        for (const [index, build] of builds.entries())
            times[index].push(await measure(browser, build));
} finally {
    await browser.close();
}
const median = list => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
console.log(`machine: ${machine}; ${kLines.length} changing lines, one after another` +
            `${pause > 0 ? `, ${pause} ms apart` : ""}; ${rounds} rounds; the time the lines waited for their answers:`);
for (const [index, build] of builds.entries()) {
    const ratio = index > 0 ? `; the first build takes ${(median(times[0]) / median(times[index])).toFixed(2)} times this one's` : "";
    console.log(`${build}: median ${(median(times[index]) / 1000).toFixed(2)} s ` +
                `(${times[index].map(t => (t / 1000).toFixed(2)).join(", ")} s)${ratio}`);
}
