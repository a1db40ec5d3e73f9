// A call of the start page that is lost on its way to the program, as
// beside a crowd of other local clients, is tried again; when none gets
// through, the page says so and offers to try again, which opens it once
// they do.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {freshFolders, kLongWait, launchBrowser, startArvo} from "./harness.mjs";

let browser, arvo, folders;
before(async () => {
    browser = await launchBrowser();
    folders = freshFolders();
    arvo = startArvo(folders);
});
after(async () => {
    await browser?.close();
    await arvo?.stop();
    folders?.remove();
});

test("the start page tries a lost call again, then offers to try again", async () => {
    const context = await browser.newContext({viewport: {width: 1280, height: 800}});
    const page = await context.newPage();
    // The calls of the start that are lost once each; with loseAll, every
    // try of every call but that of the texts, the first a page makes,
    // which also tells the program that the reload was no leaving.
    const loseOnce = ["/GetStringMap.json", "/StartApplication.json", "/GetVariables.json"];
    const lost = [];
    let loseAll = false;
    // Lost later: every call after the window claimed the session, so that
    // the page gives up reading the tree.
    const kept = ["/GetStringMap.json", "/StartApplication.json", "/ValidateSession.json", "/GetVariables.json"];
    // Until then, the calls of the page opened again wait, as beside a
    // crowd, longer than the program waits for a page that was reloaded.
    let heldUntil = 0;
    await page.route(/\.json$/, async route => {
        const path = new URL(route.request().url()).pathname;
        if (path !== "/ExitApplication.json" && Date.now() < heldUntil)
            await new Promise(resolve => setTimeout(resolve, heldUntil - Date.now()));
        const lose = loseAll ? !kept.includes(path) : loseOnce.includes(path) && !lost.includes(path);
        if (!lose)
            return route.continue();
        lost.push(path);
        return route.abort("connectionclosed");
    });
    // While the key below is set, the page's unloading does not ask the
    // program to end: registered before the page's own scripts, this
    // listener comes first.
    await page.addInitScript(() => window.addEventListener("pagehide", event => {
        if (sessionStorage.getItem("test-keep-program"))
            event.stopImmediatePropagation();
    }));
    await page.goto(await arvo.url, {timeout: kLongWait});
    await page.waitForSelector("body[data-ready=true]", {timeout: kLongWait});
    assert.deepEqual(lost, loseOnce);

    // The reload only brings the page to a start whose calls are all lost.
    // A reload comes within the program's grace only on a machine that is
    // not too busy, and the program would otherwise end while the page
    // opens again.
    await page.evaluate(() => sessionStorage.setItem("test-keep-program", "1"));
    loseAll = true;
    await page.reload({timeout: kLongWait});
    await page.waitForSelector("#start-again", {timeout: kLongWait});
    assert.equal(await page.locator("#banner").innerText(),
                 "Volume Warden did not answer while this page was opening: other programs on this computer " +
                 "may be keeping it busy. Try again");
    assert.equal(await page.locator("body[data-ready=true]").count(), 0);

    await page.evaluate(() => sessionStorage.removeItem("test-keep-program"));
    loseAll = false;
    heldUntil = Date.now() + 5_000;
    await page.click("#start-again");
    // Trying again is no leaving: the program was not told to end.
    assert.equal(await arvo.endedWithin(6_000), null);
    await page.waitForSelector("body[data-ready=true]", {timeout: kLongWait});
    await context.close();
});
