// The encryption dashboard: tables of settings whose links open the
// operation page that changes them ("ACTION_LINK" opens "ACTION_PARAM";
// "UNAVAILABLE_LINK" shows why it is not offered).
import {el} from "./dom.js";
import {format, text} from "./strings.js";

function element(item, onAction) {
    const a = item.ElementAttributes || {};
    switch (item.ElementType) {
    case "LABEL":
        return el("span", {text: format(a.DISPLAY_LABEL)});
    case "STATUS":
        return el("span", {class: `status ${(a.STATUS_LEVEL || "").toLowerCase()}`, text: format(a.DISPLAY_LABEL)});
    case "DESCRIPTION":
        return el("span", {text: format(a.DESCRIPTION_CONTENT)});
    case "ACTION_LINK":
        return el("a", {href: "#", "data-operation": a.ACTION_PARAM, text: format(a.DISPLAY_LABEL), onclick: event => {
            event.preventDefault();
            onAction(a.ACTION_PARAM);
        }});
    case "UNAVAILABLE_LINK":
        return el("span", {class: "unavailable", title: format(a.REASON)},
                  format(a.DISPLAY_LABEL), " (", format(a.REASON), ")");
    default:
        return null;
    }
}

export function renderDashboard(dashboard, onAction) {
    const root = el("section", {class: "dashboard"});
    for (const section of dashboard?.Sections || []) {
        root.append(el("h3", {text: format(section.SectionName)}));
        if (section.SectionType === "MESSAGE") {
            root.append(el("p", {text: format(section.Message)}));
            continue;
        }
        root.append(el("table", {}, el("tbody", {}, (section.Rows || []).map(row =>
            el("tr", {}, row.map(cell => el("td", {"data-cell": cell.CellType},
                                            (cell.Elements || []).map(e => element(e, onAction)))))))));
    }
    return root;
}

