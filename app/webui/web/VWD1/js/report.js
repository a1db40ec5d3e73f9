// The diagnostic report: start it, follow its progress, then show it, offer
// it for download and save it to a removable drive.
import {call, callBlob, callRaw, callText} from "./rpc.js";
import {clear, el} from "./dom.js";
import {layerClosed, layerOpened} from "./layers.js";
import {reportPage} from "./reportview.js";
import {format} from "./strings.js";

const $ = id => document.getElementById(id);
// Often enough that the bar moves while a small machine's devices are
// examined, which takes a second or two.
const kPollMilliseconds = 400;
let polling = null;

function setStatus(key) {
    $("report-status").textContent = format(key);
}

async function poll() {
    const status = await callRaw("GetReportGenerationStatus");
    const total = Number(status.numDevicesTotal) || 0;
    const done = Number(status.numDevicesProcessed) || 0;
    if (status.isKDXReportDone === true) {
        polling = null;
        if (status.isKDXReportCancelled === true) {
            setStatus("STR_UI_REPORT_CANCELLED");
            finish(false);
        } else {
            $("report-progress").value = 100;
            setStatus("STR_UI_REPORT_READY");
            await finish(true);
        }
        return;
    }
    const bar = $("report-progress");
    if (done === 0) {
        // Until the first device is examined the library is still finding
        // them, and the total grows: a bar at 0 would look stuck.
        bar.removeAttribute("value");
        setStatus(`STR_UI_REPORT_FINDING|${total}`);
    } else {
        bar.value = total > 0 ? Math.round(done * 100 / total) : 0;
        setStatus(`STR_UI_REPORT_PROGRESS|${done}|${total}`);
    }
    polling = setTimeout(() => poll().catch(failed), kPollMilliseconds);
}

function failed(error) {
    polling = null;
    setStatus(error?.key || "STR_ERROR_COMMAND_FAILED");
    finish(false);
}

async function finish(ready) {
    $("report-cancel").hidden = true;
    $("report-close").hidden = false;
    $("report-close").focus();
    if (!ready)
        return;
    const targets = await call("EnumerateRemovableDevices");
    const select = clear($("report-target"));
    for (const target of targets || [])
        select.append(el("option", {value: target.RemovableDeviceID}, format(target.RemovableDeviceDescription)));
    $("report-write").disabled = select.options.length === 0;
    $("report-save").hidden = false;
    // A status answer instead of a fragment means there is nothing to show.
    const content = await callText("GetReportContentForDisplay", ["KDX"]);
    if (content.trim() === "" || content.trimStart().startsWith("{\"RequestStatus\""))
        return;
    const view = $("report-view");
    view.srcdoc = reportPage(content);
    view.hidden = false;
}

// The archive comes by a call that carries the token, as every call does; a
// plain link would fetch it without and be refused. It is then handed to
// the browser as a file of its own name.
async function download(event) {
    event.preventDefault();
    const link = $("report-download");
    if (link.getAttribute("aria-disabled") === "true")
        return;
    link.setAttribute("aria-disabled", "true");
    try {
        const archive = await callBlob("KDXReport.zip");
        // Without a finished report the answer is a call status, no archive.
        if (await archive.slice(0, 2).text() !== "PK") {
            setStatus("STR_UI_REPORT_NO_ARCHIVE");
            return;
        }
        const address = URL.createObjectURL(archive);
        const save = el("a", {href: address, download: link.getAttribute("download") || "KDXReport.zip", hidden: true});
        document.body.append(save);
        save.click();
        save.remove();
        // Freed later: the browser reads the file after the click's task.
        setTimeout(() => URL.revokeObjectURL(address), 60_000);
    } catch (error) {
        setStatus(error?.key || "STR_UI_REPORT_NO_ARCHIVE");
    } finally {
        link.removeAttribute("aria-disabled");
    }
}

export function installReport() {
    $("report-download").addEventListener("click", download);
    $("report-button").addEventListener("click", async () => {
        $("report-layer").hidden = false;
        layerOpened($("report-layer"));
        $("report-save").hidden = true;
        $("report-view").hidden = true;
        $("report-cancel").hidden = false;
        $("report-close").hidden = true;
        $("report-progress").value = 0;
        setStatus("STR_UI_REPORT_STARTING");
        $("report-cancel").focus();
        try {
            await call("BeginKDXReport", ["RPLClassKDXReport"]);
            await poll();
        } catch (error) {
            failed(error);
        }
    });
    $("report-cancel").addEventListener("click", async () => {
        clearTimeout(polling);
        polling = null;
        await call("CancelReportGeneration").catch(() => {});
        setStatus("STR_UI_REPORT_CANCELLED");
        finish(false);
    });
    $("report-close").addEventListener("click", () => {
        $("report-layer").hidden = true;
        layerClosed($("report-layer"));
        $("report-button").focus();
    });
    $("report-write").addEventListener("click", async () => {
        const target = $("report-target").value;
        try {
            const result = await call("WriteReportToRemovableDevice", [target]);
            setStatus(result?.SaveStatusMessage || "STR_SAVE_MESSAGE_UNKNOWN_ERROR");
        } catch (error) {
            setStatus(error?.key || "STR_SAVE_MESSAGE_UNKNOWN_ERROR");
        }
    });
    $("report-layer").addEventListener("keydown", event => {
        if (event.key === "Escape" && !$("report-close").hidden)
            $("report-close").click();
    });
}

