// The diagnostic report in the browser interface: run on the default
// machine and shown in its sandboxed frame, and run on a machine whose
// device texts are markup and script.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";
import {freshFolders, kLongWait, launchBrowser, openInterface, rawKeys, startArvo} from "./harness.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const kHostileMachine = join(here, "..", "..", "..", "reports", "tests", "data", "hostile_machine.json");
const kHostileModel = "<img src=x onerror=alert(1)>'\"&";
const kHostileProduct = "<b>'\"&";

let browser;
before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

async function session(folders) {
    const arvo = startArvo(folders);
    const {page, problems} = await openInterface(browser, await arvo.url);
    const dialogs = [];
    page.on("dialog", dialog => {
        dialogs.push(dialog.message());
        dialog.dismiss().catch(() => {});
    });
    return {
        page, problems, dialogs,
        async end() {
            await arvo.stop(page);
            await page.context().close();
            folders.remove();
        },
    };
}

// Runs the diagnostic report from its button and returns the frame that
// shows it.
async function runReport(page) {
    await page.locator("#report-button").click();
    const view = page.locator("#report-view");
    await view.waitFor({state: "visible", timeout: 4 * kLongWait});
    // The frame object stays with its element while the report page loads
    // into it, however late that is.
    const frame = await (await view.elementHandle()).contentFrame();
    assert.ok(frame, "the report frame");
    await frame.waitForSelector("#KDXReportTop", {timeout: kLongWait});
    return frame;
}

test("the report view shows every section and its links scroll", {timeout: 8 * kLongWait}, async () => {
    const {page, problems, dialogs, end} = await session(freshFolders());
    try {
        const frame = await runReport(page);
        // The frame has no origin of its own: it cannot reach the interface.
        assert.equal(await page.locator("#report-view").getAttribute("sandbox"), "allow-scripts");
        assert.equal(await frame.evaluate(() => window.origin), "null");

        // The top table and one table per device section of the machine.
        const sections = await frame.locator("table.dataTable").count();
        assert.equal(sections, 1 + 55);
        const shown = await frame.evaluate(() => document.body.innerText);
        assert.deepEqual(shown.match(/\b(?:STR|ATTR)_[A-Z0-9_]+/g) || [], []);
        assert.deepEqual(await rawKeys(page), []);
        // Controller pictures are drawn by the page function, severity
        // pictures are in place; nothing was fetched.
        assert.ok(await frame.locator("#controllerIcon0 img").count() === 1);
        const pictures = await frame.locator("img").evaluateAll(images => images.map(i => i.src));
        assert.ok(pictures.length > 0 && pictures.every(src => src.startsWith("data:image/svg+xml,")), pictures.slice(0, 3).join(" "));

        // A device link scrolls its section into view, the top link back.
        const second = frame.locator("#KDXReportTop a", {hasText: "Orrin Array V100-4i in slot 2"});
        await second.click();
        await frame.waitForFunction(() => Math.abs(document.getElementById("AC:580453719").getBoundingClientRect().top) < 2,
                                    null, {timeout: kLongWait});
        const top = frame.locator('[id="AC:580453719"] > caption a', {hasText: "[ Top ]"});
        await top.click();
        await frame.waitForFunction(() => Math.abs(document.getElementById("KDXReportTop").getBoundingClientRect().top) < 2,
                                    null, {timeout: kLongWait});
        const atTop = await frame.evaluate(() => window.scrollY);
        // A section link finds the section row inside its own device.
        await frame.locator('[id="AC:1129520553"] a', {hasText: "Identify Controller"}).first().click();
        await frame.waitForFunction(from => window.scrollY > from, atTop, {timeout: kLongWait});

        await page.screenshot({path: join(process.env.VW_BUILD_DIR || "/tmp", "browser-report-view.png")});
        assert.deepEqual(problems, []);
        assert.deepEqual(dialogs, []);
    } finally {
        await end();
    }
});

test("device texts stay text in the report view and the wear report", {timeout: 8 * kLongWait}, async () => {
    const folders = freshFolders();
    folders.machine = kHostileMachine;
    const {page, problems, dialogs, end} = await session(folders);
    try {
        const frame = await runReport(page);
        const shown = await frame.evaluate(() => document.body.innerText);
        assert.ok(shown.includes(kHostileModel), "the drive model shown as text");
        assert.ok(shown.includes(kHostileProduct), "the enclosure product id shown as text");
        assert.equal(await frame.locator("img[src=x], b").count(), 0);
        assert.deepEqual(problems, []);
        assert.deepEqual(dialogs, []);

        // The wear report's script object, evaluated as its page would,
        // gives the texts back exactly.
        const answer = await page.evaluate(async () => {
            const post = (method, body) => fetch(`/${method}.json`, {method: "POST", body,
                headers: {"Content-Type": "application/x-www-form-urlencoded",
                          "X-VW-Token": sessionStorage.getItem("vw-token"), "X-VW-Window": window.name}}).then(r => r.text());
            await post("BeginSSDReport", "PN0=&PV0=RPLClassSSDReport");
            for (;;) {
                const status = JSON.parse(await post("GetReportGenerationStatus", ""));
                if (status.isKDXReportDone === true)
                    break;
                await new Promise(resolve => setTimeout(resolve, 200));
            }
            return post("GetReportContentForDisplay", "PN0=&PV0=SSD");
        });
        const report = new Function(`${answer}\nreturn OrrinSSDWearGaugeReportJSON;`)();
        const drives = report.OrrinSSDWearGaugeReport.DeviceList[0].DeviceList[0].DeviceList;
        const models = drives.flatMap(d => d.PhysicalDriveStatus || []).filter(p => p.id === "Drive Model").map(p => p.value);
        assert.equal(models.length, 1);
        assert.ok(models[0].endsWith(kHostileModel), models[0]);
        assert.deepEqual(dialogs, []);
    } finally {
        await end();
    }
});
