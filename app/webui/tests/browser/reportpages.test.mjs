// The report archive's viewer pages opened from files, as a user opens an
// unzipped archive: the diagnostic page around an HTML rendering, and the
// SSD wear page drawing the script rendering beside it; then the archives
// that the program makes of the default machine.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {dirname, join} from "node:path";
import {fileURLToPath, pathToFileURL} from "node:url";
import {inflateRawSync} from "node:zlib";
import {freshFolders, kLongWait, launchBrowser, openInterface, startArvo} from "./harness.mjs";

const viewer = join(dirname(fileURLToPath(import.meta.url)), "../../../reports/viewer");

// A rendering with the parts the page serves: a controller picture, a
// severity picture, and a device table long enough to scroll.
const fragment = `<table id="KDXReportTop" class="dataTable">
<tr class="captionRow"><th colspan="2">Top-Level Controller(s)</th></tr>
<tr><td><span id="controllerIcon0"></span><script language="javascript">AddFilterToIcon("controllerIcon0","images/ctrl20.png",20,20);</script>
<a onclick="ScrollToKDXReportDevice('AC:1')">Controller in slot 1</a></td></tr>
<tr><td><span><img align="absmiddle" style="border:none;height:12px;width:12px;" src="images/critical12.png"/></span> Drive failed</td></tr>
</table>
<table id="AC:1" class="dataTable">
<tr class="captionRow" id="Identify Controller"><th colspan="2">Identify Controller</th></tr>
${"<tr><td>Field</td><td>Value</td></tr>".repeat(150)}
<tr class="captionRow" id="Cache Status"><th colspan="2">Cache Status</th></tr>
${"<tr><td>Field</td><td>Value</td></tr>".repeat(150)}
</table>`;

function drive(id, name, gauge) {
    return {id, marketingName: name, port: "1I", OrrinSSDWearGauge: gauge.map(([i, value]) => ({id: i, value}))};
}

const report = {
    OrrinSSDWearGaugeReport: {
        MetaPropertyList: [{id: "KDX Version", value: "1.0"}, {id: "TKV Version", value: "8.4.13"}],
        DeviceList: [
            {id: "AC:1", marketingName: "Controller in slot 1", DeviceList: [
                drive("PD:1", "Orrin SSD (960 GB SAS SSD) 1I:1:1", [["Utilization", "12.5"], ["Remaining Days Until Wearout", "900"]]),
                drive("PD:2", "Drive <b>(1.9 TB SATA SSD)</b> 1I:1:2", [["Utilization", "96"], ["Remaining Days Until Wearout", "34"], ["Has56 Day Warning", "TRUE"]]),
            ]},
            {id: "AC:2", marketingName: "Controller in slot 2", DeviceList: [
                drive("PD:3", "Drive (1.7 TB NVMe SSD) 2E:1:1", [["Utilization", "100"], ["Status", "WEAROUT"]]),
            ]},
        ],
    },
};

let folder;
let browser;

before(async () => {
    folder = mkdtempSync(join(tmpdir(), "vw-report-pages-"));
    const page = readFileSync(join(viewer, "KDXReport.htm"), "utf8");
    assert.ok(page.includes("<!.DiagHtmlOutput>"));
    writeFileSync(join(folder, "KDXReport.htm"), page.replace("<!.DiagHtmlOutput>", fragment));
    writeFileSync(join(folder, "OrrinSSDWearGaugeReport.htm"), readFileSync(join(viewer, "OrrinSSDWearGaugeReport.htm")));
    writeFileSync(join(folder, "OrrinSSDWearGaugeReport.js"),
                  "var OrrinSSDWearGaugeReportJSON = " + JSON.stringify(report, null, 3));
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    rmSync(folder, {recursive: true, force: true});
});

async function open(name) {
    const context = await browser.newContext({viewport: {width: 1280, height: 800}});
    const page = await context.newPage();
    const problems = [];
    page.on("pageerror", error => problems.push(String(error)));
    await page.goto(pathToFileURL(join(folder, name)).href);
    return {page, problems};
}

async function noKeys(page) {
    const text = await page.locator("body").innerText();
    assert.doesNotMatch(text, /ATTR_|STR_/);
}

test("diagnostic page: pictures inline and scrolling to devices and sections", async () => {
    const {page, problems} = await open("KDXReport.htm");
    await page.waitForFunction(() => document.readyState === "complete");
    const pictures = await page.$$eval("img", images => images.map(i => i.getAttribute("src").slice(0, 19)));
    assert.deepEqual(pictures, ["data:image/svg+xml;", "data:image/svg+xml;"]);
    const offset = selector => page.evaluate(s => {
        const container = document.getElementById("KDX_CONTAINER_AREA");
        return Math.round(document.querySelector(s).getBoundingClientRect().top - container.getBoundingClientRect().top);
    }, selector);
    await page.evaluate(() => ScrollToKDXReportDeviceSection("AC:1", "Cache Status"));
    assert.ok(Math.abs(await offset('[id="Cache Status"]')) <= 1);
    await page.evaluate(() => ScrollToKDXReportDevice("AC:1"));
    assert.ok(Math.abs(await offset('[id="AC:1"]')) <= 1);
    await page.evaluate(() => ScrollToKDXReportTop());
    assert.equal(await page.$eval("#KDX_CONTAINER_AREA", c => c.scrollTop), 0);
    // The page itself never scrolls: the container does.
    assert.equal(await page.evaluate(() => document.scrollingElement.scrollTop), 0);
    await noKeys(page);
    assert.deepEqual(problems, []);
});

test("SSD wear page: status, sorting, grouping and filters", async () => {
    const {page, problems} = await open("OrrinSSDWearGaugeReport.htm");
    await page.waitForSelector("#tree details");
    assert.match(await page.textContent("header"), /Version 8\.4\.13/);
    assert.equal(await page.textContent("#overall"), "1SSD wearout1Warnings1Information: healthy SSDs");
    const names = () => page.$$eval("#tree summary", s => s.map(x => x.textContent.replace(/ — .*/, "").replace(/^(Wearout|Warning|Healthy)/, "")));
    const groups = () => page.$$eval(".group", g => g.map(x => x.textContent));

    assert.deepEqual(await groups(), ["Controller in slot 1", "Controller in slot 2"]);
    // Least usage remaining first, within each controller.
    assert.deepEqual(await names(), ["Drive <b>(1.9 TB SATA SSD)</b> 1I:1:2", "Orrin SSD (960 GB SAS SSD) 1I:1:1",
                                     "Drive (1.7 TB NVMe SSD) 2E:1:1"]);
    assert.equal(await page.locator("#tree b").count(), 0); // report texts stay text

    await page.selectOption("#groupBy", "status");
    assert.deepEqual(await groups(), ["Wearout", "Warning", "Healthy"]);
    await page.selectOption("#sortBy", "type");
    await page.selectOption("#groupBy", "controller");
    assert.deepEqual(await names(), ["Orrin SSD (960 GB SAS SSD) 1I:1:1", "Drive <b>(1.9 TB SATA SSD)</b> 1I:1:2",
                                     "Drive (1.7 TB NVMe SSD) 2E:1:1"]);
    await page.selectOption("#filter", "unhealthy");
    assert.deepEqual(await names(), ["Drive <b>(1.9 TB SATA SSD)</b> 1I:1:2", "Drive (1.7 TB NVMe SSD) 2E:1:1"]);
    await page.selectOption("#filter", "own");
    assert.deepEqual(await names(), ["Orrin SSD (960 GB SAS SSD) 1I:1:1"]);

    // A drive's information table opens from its line.
    await page.locator("#tree summary").first().click();
    assert.match(await page.locator("#tree table.info").first().innerText(), /Utilization\s+12\.5/);
    await noKeys(page);
    assert.deepEqual(problems, []);
});

// The members of a zip archive, read through its central directory.
function unzipInto(bytes, target) {
    mkdirSync(target, {recursive: true});
    const end = bytes.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
    assert.ok(end >= 0, "an end of central directory");
    const count = bytes.readUInt16LE(end + 10);
    let at = bytes.readUInt32LE(end + 16);
    const names = [];
    for (let i = 0; i < count; ++i) {
        const method = bytes.readUInt16LE(at + 10);
        const compressed = bytes.readUInt32LE(at + 20);
        const nameLength = bytes.readUInt16LE(at + 28);
        const skip = nameLength + bytes.readUInt16LE(at + 30) + bytes.readUInt16LE(at + 32);
        const name = bytes.toString("latin1", at + 46, at + 46 + nameLength);
        const local = bytes.readUInt32LE(at + 42);
        const data = local + 30 + bytes.readUInt16LE(local + 26) + bytes.readUInt16LE(local + 28);
        const stored = bytes.subarray(data, data + compressed);
        writeFileSync(join(target, name), method === 8 ? inflateRawSync(stored) : stored);
        names.push(name);
        at += 46 + skip;
    }
    return names;
}

// Runs a report through the library's methods in the interface's own page
// and returns the archive's bytes.
async function archiveOf(page, begin, className, download) {
    const base64 = await page.evaluate(async ([begin, className, download]) => {
        // As the interface calls: a POST with the token it keeps and the
        // name of the window that owns the interface.
        const headers = {"Content-Type": "application/x-www-form-urlencoded",
                         "X-VW-Token": sessionStorage.getItem("vw-token"), "X-VW-Window": window.name};
        const call = (method, parameters = []) => fetch(method + ".json", {
            method: "POST",
            headers,
            body: parameters.map((value, i) => `PN${i}=&PV${i}=${encodeURIComponent(value)}`).join("&"),
        }).then(answer => answer.text());
        await call(begin, [className]);
        for (;;) {
            const busy = JSON.parse(await call("CheckDiagReportGeneratorBusy"));
            if (!busy.isGeneratorBusy)
                break;
            await new Promise(resolve => setTimeout(resolve, 200));
        }
        const bytes = new Uint8Array(await (await fetch(download, {method: "POST", headers, body: ""})).arrayBuffer());
        let text = "";
        for (const byte of bytes)
            text += String.fromCharCode(byte);
        return btoa(text);
    }, [begin, className, download]);
    return Buffer.from(base64, "base64");
}

test("the default machine's archives, unzipped, open as pages", {timeout: 6 * kLongWait}, async () => {
    const folders = freshFolders();
    const arvo = startArvo(folders);
    try {
        const {page} = await openInterface(browser, await arvo.url);
        const diagnostic = unzipInto(await archiveOf(page, "BeginKDXReport", "RPLClassKDXReport", "KDXReport.zip"),
                                     join(folders.root, "kdx"));
        assert.deepEqual(diagnostic, ["KDXReport.htm", "KDXReport.txt", "KDXReport.xml", "LockupDetails_slot_1.bin",
                                      "report.checksum"]);
        const ssd = unzipInto(await archiveOf(page, "BeginSSDReport", "RPLClassSSDReport", "KDXSSDReport.zip"),
                              join(folders.root, "ssd"));
        assert.deepEqual(ssd, ["OrrinSSDWearGaugeReport.txt", "OrrinSSDWearGaugeReport.htm",
                               "OrrinSSDWearGaugeReport.js", "report.checksum"]);
        await arvo.stop(page);
        await page.context().close();

        const context = await browser.newContext({viewport: {width: 1280, height: 800}});
        const problems = [];
        const kdx = await context.newPage();
        kdx.on("pageerror", error => problems.push(String(error)));
        await kdx.goto(pathToFileURL(join(folders.root, "kdx", "KDXReport.htm")).href);
        await kdx.waitForSelector('[id="AC:1129520553"]');
        // Every picture is inline: an unzipped archive has no images folder.
        const sources = await kdx.$$eval("img", images => images.map(i => i.getAttribute("src")));
        assert.ok(sources.length > 0);
        assert.ok(sources.every(source => source.startsWith("data:")), sources.find(s => !s.startsWith("data:")));
        await kdx.evaluate(() => ScrollToKDXReportDevice("AC:1129520553"));
        const top = await kdx.evaluate(() => {
            const container = document.getElementById("KDX_CONTAINER_AREA");
            return Math.round(document.querySelector('[id="AC:1129520553"]').getBoundingClientRect().top -
                              container.getBoundingClientRect().top);
        });
        assert.ok(Math.abs(top) <= 1, String(top));
        await noKeys(kdx);

        const wear = await context.newPage();
        wear.on("pageerror", error => problems.push(String(error)));
        await wear.goto(pathToFileURL(join(folders.root, "ssd", "OrrinSSDWearGaugeReport.htm")).href);
        await wear.waitForSelector("#tree details");
        const lines = () => wear.$$eval("#tree summary", s => s.length);
        const all = await lines();
        assert.ok(all > 0);
        await wear.selectOption("#sortBy", "type");
        await wear.selectOption("#filter", "unhealthy");
        assert.ok(await lines() <= all);
        await noKeys(wear);
        assert.deepEqual(problems, []);
        await context.close();
    } finally {
        await arvo.stop();
        folders.remove();
    }
});
