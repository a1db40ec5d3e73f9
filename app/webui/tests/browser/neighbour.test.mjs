// The interface against a hostile neighbour: another server on this host
// that the administrator's browser visits, a second browser window, and
// local clients that hold connections without finishing their requests.
import {after, before, describe, test} from "node:test";
import assert from "node:assert/strict";
import {createServer} from "node:http";
import {connect} from "node:net";
import {freshFolders, kLongWait, launchBrowser, openInterface, startArvo} from "./harness.mjs";

let browser;
before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

// A page on another loopback port that tries what a hostile page can: an
// image, a form and a script request to the program's calls, and a frame of
// its page. It notes every header the browser sends it.
async function neighbour(arvoOrigin) {
    const seen = [];
    const server = createServer((request, response) => {
        seen.push(request.headers);
        response.setHeader("Content-Type", "text/html");
        response.end(`<!doctype html><body>
<img src="${arvoOrigin}/ExitApplication.json">
<img src="${arvoOrigin}/ClearDeviceSelection.json">
<iframe id="framed" src="${arvoOrigin}/arvo.htm"></iframe>
<form id="form" method="POST" action="${arvoOrigin}/ExitApplication.json" target="sink"><input name="PN0" value="x"></form>
<iframe name="sink"></iframe>
<script>
fetch("${arvoOrigin}/ExitApplication.json", {method: "POST", mode: "no-cors", credentials: "include", body: ""}).catch(() => {});
document.getElementById("form").submit();
</script></body>`);
    });
    await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
    return {url: `http://127.0.0.1:${server.address().port}/`, seen, close: () => new Promise(r => server.close(r))};
}

// Connections that hold the server without finishing a request.
function stalledClients(port, count) {
    const sockets = [];
    for (let i = 0; i < count; ++i) {
        const socket = connect(port, "127.0.0.1");
        socket.on("error", () => {});
        if (i % 3 === 1)
            socket.write("POST /GetVariables.json HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nContent-Le");
        else if (i % 3 === 2)
            socket.write(`GET /arvo.htm HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nConnection: keep-alive\r\n\r\n`.repeat(4));
        if (i % 3 === 2)
            socket.pause();
        sockets.push(socket);
    }
    return () => sockets.forEach(socket => socket.destroy());
}

async function refreshTree(page) {
    await page.locator("#tree > [role=treeitem]").evaluateAll(nodes => nodes.forEach(n => n.setAttribute("data-old", "")));
    await page.click("#refresh-button");
    await page.waitForSelector("#tree > [role=treeitem]:not([data-old])", {timeout: kLongWait});
}

describe("one program and its neighbours", () => {
    let arvo, folders, page, problems, url;
    let ended = false;
    before(async () => {
        folders = freshFolders();
        arvo = startArvo(folders);
        arvo.exited.then(() => { ended = true; });
        url = await arvo.url;
        ({page, problems} = await openInterface(browser, url));
    });
    after(async () => {
        assert.deepEqual(problems, []);
        await page.context().close();
        // Ended by the last test's Exit, else as a service manager would:
        // at once and cleanly.
        assert.deepEqual(await arvo.stop(), {code: 0, signal: null});
        folders.remove();
    });

    test("the token leaves the address bar and no cookie carries it", async () => {
        const token = new URL(url).searchParams.get("token");
        assert.ok(!page.url().includes(token));
        assert.equal(await page.evaluate(() => sessionStorage.getItem("vw-token")), token);
        assert.deepEqual(await page.context().cookies(), []);
    });

    test("a page on another loopback port gets no token and changes nothing", async () => {
        const origin = new URL(url).origin;
        const other = await neighbour(origin);
        const visitor = await page.context().newPage();
        try {
            await visitor.goto(other.url);
            await visitor.waitForTimeout(4000);
            // The program still runs and the interface still answers.
            assert.equal(ended, false, "the program ended");
            const token = new URL(url).searchParams.get("token");
            assert.ok(!JSON.stringify(other.seen).includes(token), "the neighbour saw the token");
            // The framed page was refused: its frame holds no interface.
            const framed = visitor.frames().find(frame => frame.name() !== "sink" && frame !== visitor.mainFrame());
            const framedTree = await framed.locator("#tree").count().catch(() => 0);
            assert.equal(framedTree, 0);
        } finally {
            await visitor.close();
            await other.close();
        }
        await refreshTree(page);
        assert.ok(await page.locator("#tree > [role=treeitem]").count() > 0);
    });

    test("a second window is told the interface is in use and changes nothing", async () => {
        const selected = await page.evaluate(() => document.getElementById("details").dataset.device);
        const context = await browser.newContext();
        const second = await context.newPage();
        try {
            await second.goto(url);
            await second.waitForFunction(() => !document.getElementById("banner").hidden, null, {timeout: kLongWait});
            assert.match(await second.locator("#banner").innerText(), /Another browser window is using Volume Warden/);
            // Its own call, with the token, is refused too.
            const answer = await second.evaluate(async () => (await fetch("ClearDeviceSelection.json", {method: "POST",
                headers: {"X-VW-Token": sessionStorage.getItem("vw-token"), "X-VW-Window": window.name}, body: ""})).text());
            assert.match(answer, /STR_UI_SESSION_IN_USE/);
        } finally {
            await context.close();
        }
        // The first window keeps its selection and goes on working.
        assert.equal(await page.evaluate(() => document.getElementById("details").dataset.device), selected);
        await refreshTree(page);
    });

    test("sixteen stalled clients do not keep the tree from loading", async () => {
        // More than the server once had slots: kept-open idle connections,
        // half-sent heads and answers never read, held while the tree loads.
        const release = stalledClients(Number(new URL(url).port), 16);
        try {
            await new Promise(resolve => setTimeout(resolve, 300));
            await refreshTree(page);
            assert.ok(await page.locator("#tree > [role=treeitem]").count() > 0);
        } finally {
            release();
        }
    });

    test("after a hostile page's refused requests, Exit still ends the program", async () => {
        // The hostile page stays open, and is loaded again, while the
        // program ends.
        const other = await neighbour(new URL(url).origin);
        const visitor = await page.context().newPage();
        try {
            await visitor.goto(other.url);
            await page.click("#exit-button");
            await visitor.reload();
            const result = await arvo.endedWithin(30_000);
            assert.deepEqual(result, {code: 0, signal: null});
        } finally {
            await visitor.close();
            await other.close();
        }
    });
});
