// What the page knows of each device: its id, type and summary row ("L0"),
// gathered while the tree is built and kept for labels elsewhere.
import {call} from "./rpc.js";
import {fill, format, text} from "./strings.js";

const devices = new Map();
// Devices the tree does not show but the pages name (cache volumes, drives
// the controller cannot configure): known by their labels only.
const namedOnly = new Map();

export function device(id) {
    return devices.get(id);
}

export function knownDevice(id) {
    return devices.has(id);
}

// The summary row of one device; the call also makes it the selection.
// With `nameOnly` the device is one the tree does not show; `branch` is the
// top-level device it was read under. Kept only once its whole reading is
// (see keepDevices): the page draws and reads from the devices it knows
// while a reading goes on.
export async function readSummary(id, {nameOnly = false, branch} = {}) {
    const sections = await call("GetDeviceDetails", [id, "0"]);
    const summary = sections.find(section => section.SectionName === "L0") || {};
    return {id, summary, type: summary.DEVICE_TYPE || "", branch, nameOnly};
}

// Replaces the devices of the branches that `replaced` names (those read,
// and those gone) with the entries read for them.
export function keepDevices(entries, replaced) {
    for (const map of [devices, namedOnly])
        for (const [id, entry] of map)
            if (replaced(entry.branch))
                map.delete(id);
    for (const entry of entries)
        (entry.nameOnly ? namedOnly : devices).set(entry.id, entry);
}

// Whether a summary read again differs from the one the page drew, but for
// the activity and its figure, which the poll draws itself.
export function summaryDiffers(id, summary) {
    const drawn = devices.get(id)?.summary;
    if (!drawn)
        return true;
    const kept = row => JSON.stringify(Object.entries(row)
        .filter(([key]) => key !== "ICON_OVERLAY_ACTIVITY" && key !== "COMPLETION_PERCENTAGE").sort());
    return kept(drawn) !== kept(summary);
}

// Whether the page has a label for this device id.
export function namesDevice(id) {
    return devices.has(id) || namedOnly.has(id);
}

export function labelOf(id) {
    const entry = devices.get(id) ?? namedOnly.get(id);
    if (!entry)
        return id;
    const summary = entry.summary;
    const label = format(summary.MARKETING_LABEL || summary.LABEL || summary.NAME || id, {resolveLabel: labelOf});
    // The number alone does not say which logical drive holds what, nor
    // the model alone which of two alike enclosures is meant.
    let detail = "";
    if (entry.type === "TypeLogicalDrive")
        detail = summary.LOGICAL_DRIVE_NAME || "";
    else if (entry.type === "TypeStorageEnclosure" && summary.LOCATION)
        detail = format(summary.LOCATION);
    return detail ? fill(text("STR_UI_LABEL_WITH_DETAIL"), [label, detail]) : label;
}

// Status of the icon's corner mark, from "ICON_OVERLAY_STATUS_<LEVEL>".
export function statusOf(summary) {
    const overlay = summary?.ICON_OVERLAY_STATUS || "";
    const level = overlay.replace("ICON_OVERLAY_STATUS_", "").toLowerCase();
    return ["ok", "info", "warn", "fail", "fatal"].includes(level) ? level : undefined;
}

// The kind of picture an icon key stands for.
const kIconKinds = [
    ["NONOA_ARRAY_CONTROLLER", "hba", "H"],
    ["NVME_CONTROLLER", "hba", "H"],
    ["ARRAY_CONTROLLER", "controller", "C"],
    ["ENCRYPTION", "encryption", "K"],
    ["CACHE", "cache", "$"],
    ["LOGICAL_DRIVE", "logical", "L"],
    ["SSD", "ssd", "S"],
    ["NVME", "ssd", "N"],
    ["PHYSICAL_DRIVE", "drive", "D"],
    ["ARRAY", "array", "A"],
    ["ENCLOSURE", "enclosure", "E"],
    ["TAPE", "tape", "T"],
    ["PORT", "drive", "P"],
];

export function iconOf(summary, type) {
    const icon = summary?.ICON || type || "";
    for (const [part, kind, letter] of kIconKinds)
        if (icon.includes(part))
            return {kind, letter};
    if (type === "TypeEncryptionManager")
        return {kind: "encryption", letter: "K"};
    return {kind: "drive", letter: "?"};
}
