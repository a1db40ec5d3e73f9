// What refreshes of slot 1's controller cost while a rebuild runs: the
// commands that five refreshes at once send right after one, within its
// hold-off (counted in the program's verbose log); then how many calls the
// Release program answers in a minute to five request threads, each
// refreshing the controller and reading the activities, beside a console
// thread typing a line that only reads. Not a test: it prints figures. Run
// it against a Release build (see the README):
//
//   cmake --build build-bench --target arvo vw_web_files
//   node programs/tools/call-rate.mjs [path of arvo] [-seconds N]
//
// The machine is the default one with slot 1's rebuild held in place, so
// that it runs for the whole minute.
import http from "node:http";
import {mkdtempSync, readFileSync, rmSync, statSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {dirname, join, resolve} from "node:path";
import {fileURLToPath} from "node:url";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const options = {arvo: join(root, "build-bench/bin/arvo"), seconds: 60};
for (let i = 2; i < process.argv.length; ++i) {
    if (process.argv[i] === "-seconds")
        options.seconds = Number(process.argv[++i]);
    else
        options.arvo = process.argv[i];
}
process.env.VW_ARVO = resolve(options.arvo);
const {startArvo} = await import("../../app/webui/tests/browser/harness.mjs");

const kRequestThreads = 5;

const machine = JSON.parse(readFileSync(join(root, "platform/sim/machines/default.json"), "utf8"));
machine.adapters.find(adapter => adapter.slot === 1).controller.transformation = {blocksPerSecond: 0};
const folder = mkdtempSync(join(tmpdir(), "vw-call-rate-"));
const verboseLog = join(folder, "verbose.log");
const folders = {root: folder, state: join(folder, "state"), config: join(folder, "config"), machine: join(folder, "machine.json"),
                 options: ["-vlogfile", verboseLog]};
writeFileSync(folders.machine, JSON.stringify(machine));
const arvo = startArvo(folders);
try {
    const url = new URL(await arvo.url);
    const token = url.searchParams.get("token");
    const agent = new http.Agent({keepAlive: true, maxSockets: kRequestThreads + 1});
    // One call with unnamed values; its answer's JSON.
    const call = (method, values) => new Promise((done, fail) => {
        const body = values.map((value, i) => `PN${i}=&PV${i}=${encodeURIComponent(value)}`).join("&");
        const request = http.request({host: "127.0.0.1", port: url.port, path: `/${method}.json`, method: "POST", agent,
                                      headers: {"X-VW-Token": token, "X-VW-Window": "vw-call-rate", "Content-Type": "application/x-www-form-urlencoded",
                                                "Content-Length": Buffer.byteLength(body)}},
                                     response => {
                                         let text = "";
                                         response.on("data", chunk => { text += chunk; });
                                         response.on("end", () => done(text));
                                     });
        request.on("error", fail);
        request.end(body);
    });
    await call("StartApplication", []);
    const [controller] = JSON.parse(await call("EnumerateDevices", ["TypeOrrinArrayController"])).RequestResult;
    await call("SelectDevice", [controller]);
    // A line "SCSIPT(<cdb>) Dir:..." or "CSMIPT(<cdb>) Address:..." for each
    // command sent.
    const commandsSince = from => readFileSync(verboseLog).subarray(from).toString("utf8").split("\n")
        .filter(line => /^(\[[^\]]*\] )?(SCSIPT\(.*\) Dir:|CSMIPT\(.*\) Address:)/.test(line)).length;
    await call("RefreshDeviceDetails", [controller, "0"]);
    const before = statSync(verboseLog).size;
    await Promise.all(Array.from({length: kRequestThreads}, () => call("RefreshDeviceDetails", [controller, "0"])));
    console.log(`${options.arvo}: ${kRequestThreads} refreshes of the controller at once, right after one: ` +
                `${commandsSince(before)} commands`);
    const until = Date.now() + options.seconds * 1000;
    let requests = 0;
    let lines = 0;
    const threads = Array.from({length: kRequestThreads}, async () => {
        while (Date.now() < until) {
            await call("RefreshDeviceDetails", [controller, "0"]);
            await call("GetControllerActivities", []);
            requests += 2;
        }
    });
    const consoleThread = (async () => {
        while (Date.now() < until) {
            await call("BeginCLICommand", ["ctrl slot=1 ld all show status"]);
            ++lines;
        }
    })();
    await Promise.all([...threads, consoleThread]);
    agent.destroy();
    console.log(`${options.arvo}: ${kRequestThreads} request threads answered ${requests} calls in ${options.seconds} s ` +
                `(${Math.round(requests / options.seconds)} a second); the console thread ${lines} lines`);
} finally {
    await arvo.stop();
    rmSync(folder, {recursive: true, force: true});
}
