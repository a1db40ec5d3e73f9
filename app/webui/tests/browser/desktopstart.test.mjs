// The desktop start as a user makes it: arvo writes its redirect page and
// opens it with xdg-open, the page sends the browser on to the start
// address, and the interface comes up. The xdg-open here is a stand-in that
// hands the page it was given to the test's Chromium.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {spawn} from "node:child_process";
import {chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync} from "node:fs";
import {join} from "node:path";
import {setTimeout as sleep} from "node:timers/promises";
import {freshFolders, kLongWait, launchBrowser} from "./harness.mjs";

let browser;
before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

// Starts arvo as a desktop session would: a display, and xdg-open on PATH.
// Resolves with the address xdg-open was asked to open.
function startFromDesktop(folders) {
    const bin = join(folders.root, "bin");
    mkdirSync(bin);
    const opened = join(folders.root, "opened.txt");
    const standIn = join(bin, "xdg-open");
    writeFileSync(standIn, `#!/bin/sh\nprintf '%s' "$1" > '${opened}.partial' && mv '${opened}.partial' '${opened}'\n`);
    chmodSync(standIn, 0o700);
    const environment = {...process.env, VW_STATE_DIR: folders.state, VW_CONFIG_DIR: folders.config,
                         DISPLAY: ":99", PATH: `${bin}:${process.env.PATH}`};
    delete environment.ARVO_HTML_PATH;
    delete environment.VW_MACHINE;
    delete environment.WAYLAND_DISPLAY;
    const child = spawn(process.env.VW_ARVO, [], {env: environment, stdio: ["ignore", "pipe", "pipe"]});
    let output = "";
    let errors = "";
    child.stdout.on("data", chunk => { output += chunk; });
    child.stderr.on("data", chunk => { errors += chunk; });
    const exited = new Promise(resolve => child.on("exit", (code, signal) => resolve({code, signal})));
    const address = (async () => {
        const until = Date.now() + kLongWait;
        while (!existsSync(opened)) {
            if (child.exitCode !== null || Date.now() > until)
                throw new Error(`xdg-open was not called: ${errors}`);
            await sleep(100);
        }
        return readFileSync(opened, "utf8");
    })();
    return {child, address, exited, output: () => output, errors: () => errors};
}

test("the desktop start opens the interface through its redirect page", async () => {
    const folders = freshFolders();
    const arvo = startFromDesktop(folders);
    const context = await browser.newContext({viewport: {width: 1280, height: 800}});
    try {
        const address = await arvo.address;
        assert.match(address, /^file:\/\/\/.+\/arvo-[A-Za-z0-9]{6}\/start\.htm$/);
        const page = await context.newPage();
        const problems = [];
        page.on("pageerror", error => problems.push(String(error)));
        const requests = [];
        page.on("request", request => requests.push(request));

        await page.goto(address);
        await page.waitForURL(/^http:\/\/127\.0\.0\.1:\d+\/arvo\.htm/, {timeout: kLongWait});
        await page.waitForSelector("body[data-ready=true]", {timeout: kLongWait});
        assert.deepEqual(problems, []);

        // The browser calls a navigation from a file: page cross-site: the
        // start page is served all the same.
        const start = requests.find(request => request.url().includes("/arvo.htm?"));
        assert.ok(start, "no request for the start page");
        const startHeaders = await start.allHeaders();
        assert.equal(startHeaders["sec-fetch-site"], "cross-site");
        assert.equal((await start.response()).status(), 200);
        // No later request names the start address, token and all.
        for (const request of requests.filter(r => r.url().startsWith("http:") && r !== start)) {
            const referrer = (await request.allHeaders()).referer || "";
            assert.ok(!referrer.includes("token="), `${request.url()} carried ${referrer}`);
        }
        // The address went to the browser only, never to the terminal.
        assert.equal(arvo.output(), "");

        await page.locator("#exit-button").click();
        assert.deepEqual(await arvo.exited, {code: 0, signal: null});
    } finally {
        if (arvo.child.exitCode === null)
            arvo.child.kill("SIGKILL");
        await context.close();
        folders.remove();
    }
});
