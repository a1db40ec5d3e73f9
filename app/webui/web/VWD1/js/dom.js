// Small DOM helpers. Texts from the library always enter the page as text
// nodes; the only markup they carry is the layout keys, made into elements.
import {format, text} from "./strings.js";

export function el(tag, attributes = {}, ...children) {
    const node = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) {
        if (value === undefined || value === null || value === false)
            continue;
        if (name === "class")
            node.className = value;
        else if (name === "text")
            node.textContent = value;
        else if (name.startsWith("on"))
            node.addEventListener(name.slice(2), value);
        else
            node.setAttribute(name, value === true ? "" : value);
    }
    for (const child of children.flat(Infinity))
        if (child !== undefined && child !== null && child !== false)
            node.append(child instanceof Node ? child : document.createTextNode(String(child)));
    return node;
}

export function clear(node) {
    while (node.firstChild)
        node.firstChild.remove();
    return node;
}

// Whether two elements stand for the same thing: the same tag, and the same
// device or operation where they name one (a kept element keeps its
// listeners, which act on what it names).
function sameThing(old, child) {
    return old.nodeType === Node.ELEMENT_NODE && child.nodeType === Node.ELEMENT_NODE && old.tagName === child.tagName &&
           old.dataset.id === child.dataset.id && old.dataset.device === child.dataset.device &&
           old.dataset.operation === child.dataset.operation;
}

// Gives `live` the children of `fresh`, keeping in place each element that is
// drawn the same, and each one at the same place that stands for the same
// thing, whose attributes and children are brought up to date: a row, a
// link or a button drawn anew between the press and the release of a click
// would lose the click.
export function redrawInPlace(live, fresh) {
    const next = [...fresh.childNodes];
    next.forEach((child, index) => {
        const old = live.childNodes[index];
        if (!old) {
            live.append(child);
        } else if (old.isEqualNode(child)) {
            return;
        } else if (sameThing(old, child)) {
            for (const name of old.getAttributeNames())
                if (!child.hasAttribute(name))
                    old.removeAttribute(name);
            for (const name of child.getAttributeNames())
                if (old.getAttribute(name) !== child.getAttribute(name))
                    old.setAttribute(name, child.getAttribute(name));
            // A progress bar's value is a property as well as an attribute.
            if (old.tagName === "PROGRESS")
                old.value = child.value;
            redrawInPlace(old, child);
        } else {
            live.replaceChild(child, old);
        }
    });
    while (live.childNodes.length > next.length)
        live.lastChild.remove();
}

// Lines of one message: "STR_BREAK" is a line break, "HTML_BEGIN_UL" and
// "HTML_END_UL" enclose lines that become list items.
export function messageLines(lines, options) {
    const fragment = document.createDocumentFragment();
    let list = null;
    let first = true;
    for (const line of lines) {
        if (line === "STR_BREAK") {
            if (!list)
                fragment.append(el("br"));
            continue;
        }
        if (line === "HTML_BEGIN_UL") {
            list = el("ul");
            fragment.append(list);
            continue;
        }
        if (line === "HTML_END_UL") {
            list = null;
            first = true;
            continue;
        }
        if (list) {
            list.append(el("li", {text: format(line, options)}));
        } else {
            if (!first)
                fragment.append(" ");
            fragment.append(document.createTextNode(format(line, options)));
            first = false;
        }
    }
    return fragment;
}

// Static texts of the page carry their key in "data-text".
export function translatePage(root = document) {
    for (const node of root.querySelectorAll("[data-text]"))
        node.textContent = text(node.dataset.text);
}
