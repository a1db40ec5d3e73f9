// How fast the browser interface is on the default machine: the time from
// opening the page to a usable tree, the time of a refresh (right after
// another, and once the device manager's hold-off has passed), and the
// round-trip time of a light RPC with 8 kept-open clients at once. Not a
// test: it prints figures. Run it against a Release build, see the README.
//
//   node programs/tools/page-bench.mjs [path of arvo]   (build-bench/bin/arvo)
import http from "node:http";
import {dirname, join, resolve} from "node:path";
import {fileURLToPath} from "node:url";
import {performance} from "node:perf_hooks";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
process.env.VW_ARVO = resolve(process.argv[2] || join(root, "build-bench/bin/arvo"));
const {freshFolders, kLongWait, launchBrowser, openInterface, startArvo} =
    await import("../../app/webui/tests/browser/harness.mjs");

const kClients = 8;
const kCallsPerClient = 250;
// A refresh after this long finds every master device's hold-off passed.
const kHoldOffMilliseconds = 11_000;

function percentile(sorted, fraction) {
    return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * fraction))];
}

function milliseconds(value) {
    return `${value.toFixed(1)} ms`;
}

async function rpcRoundTrips(url) {
    const token = url.searchParams.get("token");
    const agent = new http.Agent({keepAlive: true, maxSockets: kClients});
    const call = body => new Promise((done, fail) => {
        const request = http.request({host: "127.0.0.1", port: url.port, path: "/EnumerateDevices.json", method: "POST", agent,
                                      headers: {"X-VW-Token": token, "Content-Type": "application/x-www-form-urlencoded",
                                                "Content-Length": Buffer.byteLength(body)}},
                                     response => {
                                         response.resume();
                                         response.on("end", done);
                                     });
        request.on("error", fail);
        request.end(body);
    });
    const body = "PN0=&PV0=TypeOrrinArrayController";
    await call(body);
    const times = [];
    const started = performance.now();
    await Promise.all(Array.from({length: kClients}, async () => {
        for (let i = 0; i < kCallsPerClient; ++i) {
            const at = performance.now();
            await call(body);
            times.push(performance.now() - at);
        }
    }));
    const elapsed = performance.now() - started;
    agent.destroy();
    times.sort((a, b) => a - b);
    console.log(`RPC EnumerateDevices, ${kClients} kept-open clients x ${kCallsPerClient} calls: ` +
                `p50 ${milliseconds(percentile(times, 0.5))}, p99 ${milliseconds(percentile(times, 0.99))}, ` +
                `${Math.round(times.length * 1000 / elapsed)} calls/s`);
}

// Calls of the library's methods the page makes while `work` runs, and its
// wall time.
async function timed(page, work) {
    let calls = 0;
    const count = request => {
        if (request.url().endsWith(".json"))
            ++calls;
    };
    page.on("request", count);
    const started = performance.now();
    await work();
    const elapsed = performance.now() - started;
    page.off("request", count);
    return {elapsed, calls};
}

async function refresh(page) {
    await page.locator("#tree > [role=treeitem]").evaluateAll(nodes => nodes.forEach(n => n.setAttribute("data-old", "")));
    await page.click("#refresh-button");
    await page.waitForSelector("#tree > [role=treeitem]:not([data-old])", {timeout: kLongWait});
    await page.waitForFunction(() => document.getElementById("tree").getAttribute("aria-busy") === "false", null,
                               {timeout: kLongWait});
}

const folders = freshFolders();
const arvo = startArvo(folders);
let browser;
try {
    const url = new URL(await arvo.url);
    // Before a page claims the interface, which would refuse other callers.
    await rpcRoundTrips(url);

    browser = await launchBrowser();
    const context = await browser.newContext({viewport: {width: 1280, height: 800}});
    const page = await context.newPage();
    const load = await timed(page, async () => {
        await page.goto(url.href);
        await page.waitForSelector("body[data-ready=true]", {timeout: kLongWait});
    });
    console.log(`tree load, page opened: ${milliseconds(load.elapsed)} (${load.calls} calls)`);
    const again = await timed(page, () => refresh(page));
    console.log(`refresh right after: ${milliseconds(again.elapsed)} (${again.calls} calls)`);
    await page.waitForTimeout(kHoldOffMilliseconds);
    const late = await timed(page, () => refresh(page));
    console.log(`refresh after ${kHoldOffMilliseconds / 1000} s: ${milliseconds(late.elapsed)} (${late.calls} calls)`);
    await page.click("#exit-button");
    await arvo.exited;
} finally {
    await browser?.close();
    await arvo.stop();
    folders.remove();
}
