// The details pane of the selected device: its name, status messages and
// running tasks, the sections of detail rows, and for the encryption node
// the dashboard.
import {call} from "./rpc.js";
import {iconOf, knownDevice, labelOf, statusOf} from "./devices.js";
import {clear, el} from "./dom.js";
import {format, hasText, splitTopLevel, text} from "./strings.js";
import {renderDashboard} from "./dashboard.js";

// The full pane; the status section covers the device's children too.
export const kDetailLevel = "3";

// Summary rows that the heading and the tree already show.
const kHiddenSummaryRows = /^(ICON|DEVICE_|IS_|LABEL$|LOGICAL_DRIVE_NAME$|MARKETING_LABEL$|NAME$|SectionName$|COMPLETION_PERCENTAGE$)/;

const kMessageLevels = [
    ["FATAL", "fatal"],
    ["FAIL", "fail"],
    ["WARN", "warn"],
    ["INFO", "info"],
    ["TASKS", "task"],
];

function formatted(value) {
    return format(value, {resolveLabel: labelOf});
}

function statusMessages(status) {
    const list = el("ul", {class: "messages", "aria-label": text("STR_STATUS_MESSAGES")});
    for (const [level, kind] of kMessageLevels) {
        const messages = status[`STATUS_MESSAGES_${level}`];
        if (!messages)
            continue;
        for (const message of messages.split("||"))
            if (message)
                list.append(el("li", {class: kind, text: formatted(message)}));
    }
    return list.childElementCount > 0 ? list : null;
}

// A label whose last part is a known device id links to that device.
function labelCell(label, onOpenDevice) {
    if (typeof label === "string" && label.includes("|")) {
        const parts = splitTopLevel(label);
        const last = parts[parts.length - 1];
        if (knownDevice(last)) {
            const shown = formatted(parts.slice(0, -1).join("|"));
            return el("a", {href: "#", text: shown, "data-device": last, onclick: event => {
                event.preventDefault();
                onOpenDevice(last);
            }});
        }
    }
    return formatted(label);
}

function rowsTable(pairs, onOpenDevice) {
    return el("table", {class: "rows"},
              el("tbody", {}, pairs.map(([label, value]) =>
                  el("tr", {}, el("th", {scope: "row"}, labelCell(label, onOpenDevice)), el("td", {text: formatted(value)})))));
}

// A section's rows come as two parallel lists, or as members for the
// sections "L0", "L1" and "STATUS".
function sectionBlock(section, onOpenDevice) {
    const pairs = section.SectionLabels
        ? section.SectionLabels.map((label, i) => [label, section.SectionValues?.[i] ?? ""])
        : Object.entries(section).filter(([key]) => key !== "SectionName");
    return el("section", {}, el("h3", {text: formatted(section.SectionName)}), rowsTable(pairs, onOpenDevice));
}

function progress(summary) {
    const percent = summary.COMPLETION_PERCENTAGE;
    if (percent === undefined || percent === "")
        return null;
    const activity = summary.ICON_OVERLAY_ACTIVITY;
    return el("p", {class: "progress"},
              el("span", {text: activity && activity !== "ICON_OVERLAY_ACTIVITY_NONE" ? text(activity) : ""}),
              el("progress", {max: "100", value: percent}),
              el("span", {class: "percent", text: `${percent}%`}));
}

export async function loadDetails(id, refresh = false) {
    return call(refresh ? "RefreshDeviceDetails" : "GetDeviceDetails", [id, kDetailLevel]);
}

// The summary of the device the pane shows.
let shownSummary = {};

export function renderDetails(container, id, type, sections, onOpenDevice) {
    clear(container);
    const summary = sections.find(s => s.SectionName === "L0") || {};
    shownSummary = summary;
    const status = sections.find(s => s.SectionName === "STATUS");
    const icon = iconOf(summary, type);
    container.append(
        el("h2", {},
           el("span", {class: "icon", "data-kind": icon.kind, "data-status": statusOf(summary), "aria-hidden": "true"}, icon.letter),
           el("span", {class: "device-name", text: labelOf(id)})),
        el("p", {class: "subtitle", text: text(type || summary.DEVICE_TYPE || "")}));
    const bar = progress(summary);
    if (bar)
        container.append(bar);
    if (status) {
        const messages = statusMessages(status);
        if (messages)
            container.append(messages);
    }
    // The summary also carries what the page itself uses (boot volumes, an
    // operation to offer): a member is a row only when it has a label, and
    // a value (a drive without a bay has none).
    const summaryRows = Object.entries(summary)
        .filter(([key, value]) => !kHiddenSummaryRows.test(key) && hasText(key) && value !== "");
    if (summaryRows.length > 0)
        container.append(el("section", {class: "summary"}, rowsTable(summaryRows, onOpenDevice)));
    for (const section of sections) {
        // A heading without rows (a path with no device on it) is left out.
        if (["L0", "STATUS"].includes(section.SectionName) || (section.SectionLabels && section.SectionLabels.length === 0))
            continue;
        container.append(sectionBlock(section, onOpenDevice));
    }
}

// The dashboard of the selected encryption node.
export async function loadEncryption() {
    return call("GetEncryptionDashboard");
}

// The node's login operation, as its summary gives it: the login while the
// actions wait for one, the logout while one holds, both beside the login
// state above the dashboard; and before encryption is set up, when the
// dashboard is one message, the set-up, which the controller's own list
// leaves to this node, below it.
export function renderEncryption(container, dashboard, onAction) {
    const operation = shownSummary.LOGIN_OPERATION;
    const button = label => el("button", {type: "button", "data-operation": operation, text: text(label),
                                          onclick: () => onAction(operation)});
    if (["OPERATION_WRITE_SET_ENCRYPTION_LOGIN", "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT"].includes(operation)) {
        const state = shownSummary.LOGGED_IN;
        container.append(el("p", {class: "encryption-login"}, hasText(state) ? `${text(state)} ` : "", button(operation)));
    }
    container.append(renderDashboard(dashboard, onAction));
    if (operation === "OPERATION_WRITE_SET_ENCRYPTION_MODE" && dashboard?.Sections?.[0]?.SectionType === "MESSAGE")
        container.append(el("p", {}, button("STR_UI_SET_UP_ENCRYPTION")));
}

export function renderSelection(container, ids, sections) {
    clear(container);
    container.append(el("h2", {}, el("span", {class: "device-name", text: format(`STR_UI_DEVICES_SELECTED|${ids.length}`)})),
                     el("p", {class: "subtitle", text: ids.map(labelOf).join(", ")}));
    for (const section of sections) {
        container.append(sectionBlock(section, () => {}));
    }
}
