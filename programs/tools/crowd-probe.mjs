// Whether a new connection gets its answer from the desktop program while a
// crowd of other local clients presses on it at the descriptor limit: for
// each crowd, probes that write their request 0, 20 and 100 ms after their
// connect (a browser writes once its connect completes, and a socket it
// opened ahead of need later still), a call with the token
// (POST /GetVariables.json) and a script of the page without it
// (GET /js/rpc.js), each on a new connection. Not a test: it prints how
// many were answered and the median time from the connect to the whole
// answer. The crowd is a process of its own, each client connecting again
// whenever it is closed; the probes are sent from this one.
//
//   node programs/tools/crowd-probe.mjs [path of arvo] [-limit N] [-probes N] [-crowds a,b...]
//
// Crowds: trickle (1,000 clients writing a request for the page a byte a
// second), refused (1,000 announcing a body they never send, refused at
// once), idle (2,048 that connect and send nothing), begun (300 that ask for
// the page with the first byte of a second request behind it).
import {fork} from "node:child_process";
import {connect} from "node:net";
import {dirname, join, resolve} from "node:path";
import {fileURLToPath} from "node:url";
import {performance} from "node:perf_hooks";

const kReconnectPause = 10;
const kProbeTimeout = 10_000;
const kSettle = 3_000;
const kDelays = [0, 20, 100];

const crowds = {
    trickle: {clients: 1000, trickle: true, opening: host => `GET /arvo.htm HTTP/1.1\r\nHost: ${host}\r\n\r\n`},
    refused: {clients: 1000, opening: host => `POST /arvo.htm HTTP/1.1\r\nHost: ${host}\r\nContent-Length: 64\r\n\r\n`},
    idle: {clients: 2048, opening: () => ""},
    begun: {clients: 300,
            opening: host => `GET /arvo.htm HTTP/1.1\r\nHost: ${host}\r\nConnection: keep-alive\r\n\r\nG`},
};

// The crowd's own process: runs until its parent ends it.
async function runCrowd(port, kind) {
    const {crowd} = await import("../../app/webui/tests/browser/crowds.mjs");
    const {clients, trickle, opening} = crowds[kind];
    crowd(port, clients, {opening: opening(`127.0.0.1:${port}`), trickle, reconnectPause: kReconnectPause});
}

// Milliseconds from the connect to a whole 200 answer, or null when the
// connection closed before it or nothing came in time.
function probe(port, request, delay) {
    return new Promise(done => {
        const started = performance.now();
        let received = Buffer.alloc(0);
        let finished = false;
        const finish = value => {
            if (finished)
                return;
            finished = true;
            clearTimeout(timer);
            socket.destroy();
            done(value);
        };
        const timer = setTimeout(() => finish(null), kProbeTimeout);
        const socket = connect(port, "127.0.0.1", () => setTimeout(() => socket.write(request), delay));
        socket.on("error", () => finish(null));
        socket.on("close", () => finish(null));
        socket.on("data", chunk => {
            received = Buffer.concat([received, chunk]);
            const end = received.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const head = received.subarray(0, end).toString();
            const length = Number(head.match(/\r\nContent-Length: (\d+)/i)?.[1] ?? 0);
            if (received.length >= end + 4 + length)
                finish(head.startsWith("HTTP/1.1 200") ? performance.now() - started : null);
        });
    });
}

function median(times) {
    const sorted = [...times].sort((a, b) => a - b);
    return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
}

async function measure(arvoPath, kind, limit, probes) {
    process.env.VW_ARVO = arvoPath;
    const {freshFolders, startArvo} = await import("../../app/webui/tests/browser/harness.mjs");
    const folders = freshFolders();
    folders.descriptorLimit = limit;
    const arvo = startArvo(folders);
    const url = new URL(await arvo.url);
    const port = Number(url.port);
    const host = `127.0.0.1:${port}`;
    const token = url.searchParams.get("token");
    const crowd = fork(fileURLToPath(import.meta.url), ["--crowd", String(port), kind], {stdio: "inherit"});
    await new Promise(resolve => setTimeout(resolve, kSettle));
    const requests = {
        "call": `POST /GetVariables.json HTTP/1.1\r\nHost: ${host}\r\nX-VW-Token: ${token}\r\n` +
                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 0\r\n\r\n",
        "script": `GET /js/rpc.js HTTP/1.1\r\nHost: ${host}\r\nAccept: */*\r\nSec-Fetch-Site: same-origin\r\n` +
                  `Sec-Fetch-Mode: cors\r\nSec-Fetch-Dest: script\r\nReferer: http://${host}/arvo.htm\r\n\r\n`,
    };
    const cells = [];
    for (const [what, request] of Object.entries(requests)) {
        for (const delay of kDelays) {
            const times = [];
            for (let i = 0; i < probes; ++i) {
                const time = await probe(port, request, delay);
                if (time !== null)
                    times.push(time);
                await new Promise(resolve => setTimeout(resolve, 50));
            }
            cells.push(`${what} ${delay} ms: ${times.length}/${probes}` +
                       (times.length ? ` (${median(times).toFixed(0)} ms)` : ""));
        }
    }
    crowd.kill("SIGKILL");
    await arvo.stop();
    folders.remove();
    console.log(`${kind.padEnd(8)} ${cells.join(", ")}`);
}

if (process.argv[2] === "--crowd") {
    await runCrowd(Number(process.argv[3]), process.argv[4]);
} else {
    const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
    let arvoPath = join(root, "build-bench/bin/arvo");
    let limit = 1024;
    let probes = 12;
    let kinds = Object.keys(crowds);
    for (let i = 2; i < process.argv.length; ++i) {
        const argument = process.argv[i];
        if (argument === "-limit")
            limit = Number(process.argv[++i]);
        else if (argument === "-probes")
            probes = Number(process.argv[++i]);
        else if (argument === "-crowds")
            kinds = process.argv[++i].split(",");
        else
            arvoPath = resolve(argument);
    }
    for (const kind of kinds) {
        if (!crowds[kind]) {
            console.error(`crowd-probe: unknown crowd: ${kind}`);
            process.exit(2);
        }
    }
    console.log(`Probes answered beside each crowd at a limit of ${limit} descriptors ` +
                "(answered/sent, median ms from the connect), by the delay between connect and request");
    for (const kind of kinds)
        await measure(arvoPath, kind, limit, probes);
}
