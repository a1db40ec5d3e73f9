// The start page opens beside crowds of local clients without the token:
// its own files cannot carry the token, so they have to get their share of
// the server beside strangers that hold connections they do not use.
import {after, before, describe, test} from "node:test";
import assert from "node:assert/strict";
import {crowd} from "./crowds.mjs";
import {explained, freshFolders, kLongWait, launchBrowser, startArvo, watchPage} from "./harness.mjs";

// The page shares two small cores with the crowd and the program under the
// sanitizers: its load is given twice the usual wait.
const kCrowdedWait = 2 * kLongWait;


let browser;
before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

// Opens the start page and waits until it is ready; every file and call it
// asked for, and those that failed or were refused.
async function openBesideCrowd(url) {
    const context = await browser.newContext({viewport: {width: 1280, height: 800}});
    const page = await context.newPage();
    const asked = [];
    const failed = [];
    page.on("request", request => asked.push(new URL(request.url()).pathname));
    page.on("requestfailed", request => failed.push(`${new URL(request.url()).pathname}: ${request.failure()?.errorText}`));
    page.on("response", response => {
        if (response.status() >= 400)
            failed.push(`${new URL(response.url()).pathname}: ${response.status()}`);
    });
    watchPage(page, url);
    // A page that never gets ready says which of its files and calls failed.
    await explained(page, async () => {
        await page.goto(url, {timeout: kCrowdedWait});
        await page.waitForSelector("body[data-ready=true]", {timeout: kCrowdedWait});
    }).catch(error => {
        throw new Error(`${error.message}\nFailed or refused: ${failed.join("; ") || "none"}`, {cause: error});
    });
    await context.close();
    return {asked, failed};
}

// The pauses before a closed client comes back make a crowd, not a storm
// that would take the cores of a small machine from the browser itself.
const pageRequest = port => `GET /arvo.htm HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n\r\n`;
for (const [name, descriptorLimit, clients, opening, options] of [
    // Each asks for the page with the first byte of a second request behind
    // it, and holds that begun request open: 64 of them held every slot.
    ["300 clients that begin a second request and stall", 0, 300,
     port => `GET /arvo.htm HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nConnection: keep-alive\r\n\r\nG`,
     {reconnectPause: 500}],
    // More clients that connect and send nothing than the program may keep
    // waiting at the limit it was given, each back at once when closed.
    ["clients that connect and wait, more than the program has room for", 384, 300, () => "", {reconnectPause: 10}],
    // Twice as many as the descriptors it may open, each back at once:
    // every connection the browser opens arrives among strangers that
    // never send a byte.
    ["clients that connect and wait, twice the descriptors the program may open", 1024, 2048, () => "",
     {reconnectPause: 0}],
    // Each writes a request for the page a byte a second: beside them a
    // browser's connection is the only one that has sent nothing yet.
    ["1,000 clients that trickle a request a byte a second", 1024, 1000, pageRequest,
     {trickle: true, reconnectPause: 10}],
    // Each announces a body it never sends: a page takes none, so each is
    // refused at once and then waits for its body to drain.
    ["1,000 clients that announce a body that never comes", 1024, 1000,
     port => `POST /arvo.htm HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nContent-Length: 64\r\n\r\n`,
     {reconnectPause: 100}],
    // Each calls with a wrong token and no body, asking to be kept open:
    // refused by its head, each waits in its slot for its turn to be.
    ["1,000 clients that call with a wrong token", 1024, 1000,
     port => `POST /GetVariables.json HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nX-VW-Token: ${"e".repeat(64)}\r\n` +
         "Connection: keep-alive\r\nContent-Length: 0\r\n\r\n",
     {reconnectPause: 100}],
]) {
    describe(`the start page beside ${name}`, () => {
        let arvo, folders, clientCrowd;
        before(async () => {
            folders = freshFolders();
            if (descriptorLimit)
                folders.descriptorLimit = descriptorLimit;
            arvo = startArvo(folders);
            const port = Number(new URL(await arvo.url).port);
            clientCrowd = crowd(port, clients, {...options, opening: opening(port)});
            // Beyond its room, the program closes some to take others: the
            // page comes once as many have been closed as the crowd holds.
            for (let waited = 0; descriptorLimit && clientCrowd.closed() < clients && waited < kCrowdedWait;
                 waited += 50)
                await new Promise(resolve => setTimeout(resolve, 50));
            if (descriptorLimit)
                assert.ok(clientCrowd.closed() >= clients, `${clientCrowd.closed()} closed`);
        });
        after(async () => {
            clientCrowd?.stop();
            await arvo.stop();
            folders.remove();
        });

        test("opens with every file it asks for answered", async () => {
            const {asked, failed} = await openBesideCrowd(await arvo.url);
            assert.deepEqual(failed, []);
            assert.ok(asked.some(path => path.endsWith(".js")), asked.join(" "));
            assert.ok(asked.some(path => path.endsWith(".css")), asked.join(" "));
        });
    });
}
