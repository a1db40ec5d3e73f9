// The page's modal layers (the operation page, the report, the console) keep
// the keyboard while they are open: everything else on the page is inert,
// so that nothing behind takes a key or a click and a question cannot be
// left half-answered, and Tab and Shift+Tab go round within the layer. A
// layer opened over another keeps it while it is open; the one below is
// inert meanwhile and gets the keyboard back when it closes.

// The open layers, the last one on top, each with the element that had the
// focus when it opened.
const open = [];
let installed = false;

// Everything but the top layer is inert. A drawing behind it (a poll, a
// reading after a console line) stays inert: it is drawn within a part made
// inert. An alert (the program no longer answers) speaks of the whole page,
// not of what lies behind the layer: it stays to be announced.
function applyInertness() {
    const top = open.at(-1)?.layer;
    for (const part of document.body.children)
        part.inert = Boolean(top) && part !== top && part.getAttribute("role") !== "alert";
}

// The elements that Tab stops at within `root`, in their order. Of a group
// of radio buttons Tab stops at the one checked, or at any while none is.
function tabStops(root) {
    const candidates = root.querySelectorAll("a[href], button, input, select, textarea, iframe, summary, [tabindex]");
    return [...candidates].filter(node => node.tabIndex >= 0 && !node.disabled && !node.closest("[inert]") &&
                                          node.getClientRects().length > 0 &&
                                          !(node.type === "radio" && !node.checked && radioGroup(node).some(radio => radio.checked)));
}

function radioGroup(node) {
    if (node.type !== "radio" || !node.name)
        return [node];
    const scope = node.form || node.getRootNode();
    return [...scope.querySelectorAll(`input[type=radio][name="${CSS.escape(node.name)}"]`)];
}

// Tab from the layer's last stop goes to its first, Shift+Tab from its first
// to its last; within the layer the browser moves the focus as it always
// does. A focus that is nowhere in the layer (the element that had it was
// taken away or disabled) comes back to it.
function cycle(event) {
    const top = open.at(-1)?.layer;
    if (!top || event.key !== "Tab" || event.altKey || event.ctrlKey || event.metaKey)
        return;
    const stops = tabStops(top);
    const active = document.activeElement;
    const backwards = event.shiftKey;
    if (top.contains(active) && active !== top) {
        const group = radioGroup(active);
        const further = stops.filter(stop => !group.includes(stop) &&
            Boolean(active.compareDocumentPosition(stop) & (backwards ? Node.DOCUMENT_POSITION_PRECEDING : Node.DOCUMENT_POSITION_FOLLOWING)));
        if (further.length > 0)
            return;
    }
    event.preventDefault();
    (backwards ? stops.at(-1) : stops[0])?.focus();
}

// Called once `layer` is shown.
export function layerOpened(layer) {
    if (!installed) {
        document.addEventListener("keydown", cycle);
        installed = true;
    }
    const known = open.findIndex(entry => entry.layer === layer);
    if (known >= 0)
        open.splice(known, 1);
    open.push({layer, opener: document.activeElement});
    applyInertness();
}

// Called once `layer` is hidden, before the focus is sent anywhere: what lies
// behind it takes the keyboard again. A layer still open below gets the
// focus back where it was when this one opened.
export function layerClosed(layer) {
    const known = open.findIndex(entry => entry.layer === layer);
    if (known < 0)
        return;
    const [{opener}] = open.splice(known, 1);
    applyInertness();
    const top = open.at(-1)?.layer;
    if (top && !top.contains(document.activeElement))
        (top.contains(opener) ? opener : tabStops(top)[0])?.focus();
}
