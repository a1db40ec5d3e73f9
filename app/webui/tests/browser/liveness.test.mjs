// What the page does while it is left alone, and how it ends: the polled
// activities of one controller leave the rest of the tree as it is, and the
// actions of a pane they draw anew too, a row pressed while the page moves
// under the pointer is the one chosen, the report's progress says what the
// library is doing, and after Exit the program ends even when the page is
// reloaded at once.
import {after, before, describe, test} from "node:test";
import assert from "node:assert/strict";
import {freshFolders, kLongWait, launchBrowser, openInterface, startArvo} from "./harness.mjs";
import {childIds, controllers, item, leavePage, visit} from "./steps.mjs";

let browser;
before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

describe("the default machine left alone, then ended", () => {
    let arvo, folders, page, problems;
    // The logical drives under `id` marked as rebuilding.
    const rebuildingIn = id => page.locator(`[data-id="${id}"] [role=treeitem][data-type=TypeLogicalDrive]`,
                                            {has: page.locator(":scope > .row > .activity", {hasText: /Rebuilding/})});
    before(async () => {
        folders = freshFolders();
        arvo = startArvo(folders);
        ({page, problems} = await openInterface(browser, await arvo.url));
    });
    after(async () => {
        assert.deepEqual(problems, []);
        await page.context().close();
        // Stops it only when the exit test did not end it.
        await arvo.stop();
        folders.remove();
    });

    test("a rebuild on one controller reloads nothing while the other is selected", async () => {
        const [first, second] = await controllers(page);
        const rebuilding = rebuildingIn(first);
        assert.equal(await rebuilding.count(), 1);
        await visit(page, second);

        // Several polls of the activities pass.
        const calls = [];
        const note = request => calls.push(new URL(request.url()).pathname);
        page.on("request", note);
        await page.locator("#tree [role=treeitem]").evaluateAll(nodes => nodes.forEach(n => n.setAttribute("data-old", "")));
        await page.waitForTimeout(10_000);
        page.off("request", note);

        assert.ok(calls.filter(path => path === "/GetControllerActivities.json").length >= 2, calls.join(" "));
        assert.deepEqual(calls.filter(path => path === "/EnumerateDevices.json"), [], "the tree was loaded again");
        assert.equal(await page.locator("#tree [role=treeitem]:not([data-old])").count(), 0);
        assert.equal(await rebuilding.count(), 1, "the other controller's rebuild lost its mark");
    });

    test("a poll that waited behind a pane reads the activities of the device chosen meanwhile", async () => {
        const [first, second] = await controllers(page);
        const rebuilding = rebuildingIn(first);
        await visit(page, second);
        // The first controller's pane is held while a poll comes due: the
        // poll waits behind it, and the second controller is chosen again
        // before either goes on.
        let release;
        const held = new Promise(resolve => { release = resolve; });
        await page.route("**/GetDeviceDetails.json", async route => {
            await held;
            await route.continue();
        });
        await item(page, first).locator(":scope > .row").click();
        // Two poll periods: one that was under way ends, the next comes due.
        await page.waitForTimeout(7_000);
        const calls = [];
        const note = request => calls.push(new URL(request.url()).pathname);
        page.on("request", note);
        await page.locator("#tree [role=treeitem]").evaluateAll(nodes => nodes.forEach(n => n.setAttribute("data-old", "")));
        await item(page, second).locator(":scope > .row").click();
        release();
        await page.waitForFunction(id => document.getElementById("details").dataset.device === id, second,
                                   {timeout: kLongWait});
        await page.unroute("**/GetDeviceDetails.json");
        await page.waitForTimeout(4_000);
        page.off("request", note);

        assert.ok(calls.includes("/GetControllerActivities.json"), calls.join(" "));
        assert.deepEqual(calls.filter(path => path === "/EnumerateDevices.json"), [], "the tree was loaded again");
        assert.equal(await page.locator("#tree [role=treeitem]:not([data-old])").count(), 0);
        assert.equal(await rebuilding.count(), 1, "the first controller's rebuild lost its mark");
    });

    test("a poll lost once says the program does not answer until the next one is answered", async () => {
        let lost = false;
        await page.route("**/GetControllerActivities.json", route => {
            if (lost)
                return route.continue();
            lost = true;
            return route.abort("connectionclosed");
        });
        await page.locator("#banner", {hasText: "does not answer"}).waitFor({timeout: kLongWait});
        await page.locator("#banner").waitFor({state: "hidden", timeout: kLongWait});
        await page.unroute("**/GetControllerActivities.json");
    });

    test("a drive pressed while the banner above the tree goes is chosen on release, and its group stays open", async () => {
        const [, second] = await controllers(page);
        const group = `${second}#STR_UNASSIGNED_DRIVES`;
        const [drive] = await childIds(page, group, "TypePhysicalDrive");
        let lost = false;
        const loseOnce = route => {
            if (lost)
                return route.continue();
            lost = true;
            return route.abort("connectionclosed");
        };
        await page.route("**/GetControllerActivities.json", loseOnce);
        await page.locator("#banner", {hasText: "does not answer"}).waitFor({timeout: kLongWait});
        await item(page, drive).locator(":scope > .row").hover();
        await page.mouse.down();
        // The next poll is answered: the banner goes, and the tree moves up
        // under the pointer, which is released over another drive.
        await page.locator("#banner").waitFor({state: "hidden", timeout: kLongWait});
        await page.mouse.up();
        await page.unroute("**/GetControllerActivities.json", loseOnce);
        await page.waitForFunction(id => document.getElementById("details").dataset.device === id, drive, {timeout: kLongWait});
        assert.equal(await item(page, group).getAttribute("aria-expanded"), "true");
    });

    // Presses on `control` in the rebuilding volume's pane, holds the press
    // while a poll reads the pane again and draws it, and releases it.
    async function pressAcrossAPaneRead(control) {
        const volume = await page.locator("#tree [role=treeitem][data-type=TypeLogicalDrive]",
                                          {has: page.locator(":scope > .row > .activity", {hasText: /Rebuilding/})}).getAttribute("data-id");
        await visit(page, volume);
        await page.locator(control).first().hover();
        await page.mouse.down();
        await page.waitForResponse(response => response.url().endsWith("/RefreshDeviceDetails.json"), {timeout: kLongWait});
        // The next poll comes only once the pane read has been drawn.
        await page.waitForRequest(request => request.url().endsWith("/GetControllerActivities.json"), {timeout: kLongWait});
        await page.mouse.up();
        return volume;
    }

    test("an action pressed while a poll draws the rebuilding volume's pane anew opens its page on release", async () => {
        await pressAcrossAPaneRead('#operation-groups button[data-operation="OPERATION_WRITE_DELETE_LOGICAL_DRIVE"]');
        // A click taken opens the page's layer at once.
        await page.locator("#operation-layer").waitFor({state: "visible", timeout: 10_000});
        await page.waitForSelector('#operation-form[data-page="OPERATION_WRITE_DELETE_LOGICAL_DRIVE"] #operation-buttons button',
                                   {timeout: kLongWait});
        await leavePage(page);
    });

    test("a device link pressed while a poll draws the rebuilding volume's pane anew opens that device on release", async () => {
        const volume = await pressAcrossAPaneRead("#details a[data-device]");
        await page.waitForFunction(shown => !["", shown].includes(document.getElementById("details").dataset.device),
                                   volume, {timeout: kLongWait});
    });

    test("the report's bar shows devices being found, then moves as they are examined", async () => {
        // The report's statuses, each answered once the page has shown the
        // one before.
        const statuses = [[0, 0], [0, 38], [11, 55], [40, 55]];
        const gates = statuses.map(() => {
            let open;
            const opened = new Promise(resolve => { open = resolve; });
            return {open, opened};
        });
        let asked = 0;
        await page.route("**/BeginKDXReport.json", route => route.fulfill({contentType: "application/json", body: '{"RequestStatus" : 0}'}));
        await page.route("**/GetReportGenerationStatus.json", async route => {
            const k = asked++;
            const status = k < statuses.length
                ? {isKDXReportDone: false, numDevicesProcessed: statuses[k][0], numDevicesTotal: statuses[k][1]}
                : {isKDXReportDone: true, isKDXReportCancelled: true};
            if (k < statuses.length)
                await gates[k].opened;
            await route.fulfill({contentType: "application/json", body: JSON.stringify({...status, RequestStatus: 0})});
        });
        await page.click("#report-button");
        const shown = [];
        for (const gate of gates) {
            const before = await page.locator("#report-status").textContent();
            gate.open();
            await page.waitForFunction(text => document.getElementById("report-status").textContent !== text, before, {timeout: kLongWait});
            shown.push(await page.evaluate(() => {
                const bar = document.getElementById("report-progress");
                return [document.getElementById("report-status").textContent, bar.hasAttribute("value") ? bar.value : null];
            }));
        }
        assert.deepEqual(shown, [["Finding the devices to examine: 0 so far", null],
                                 ["Finding the devices to examine: 38 so far", null],
                                 ["Examined 11 of 55 devices", 20],
                                 ["Examined 40 of 55 devices", 73]]);
        await page.locator("#report-close").click({timeout: kLongWait});
        await page.unrouteAll();
    });

    test("Exit ends the program, also when the page is reloaded at once", async () => {
        await page.click("#exit-button");
        await page.waitForSelector("text=Volume Warden has ended", {timeout: kLongWait});
        const sent = [];
        page.on("request", request => sent.push(new URL(request.url()).pathname));
        // Within the program's grace period, which a reload of a running
        // page uses to cancel the end.
        await page.reload();
        const ended = await arvo.endedWithin(30_000);
        assert.deepEqual(ended, {code: 0, signal: null}, `still running; the page sent ${sent.join(" ")}`);
        assert.equal(await page.locator("#tree [role=treeitem]").count(), 0);
    });
});
