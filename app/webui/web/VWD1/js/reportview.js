// The page that frames the report's HTML fragment. The frame is sandboxed
// without its own origin and its policy allows no request at all, so
// nothing in a report can reach the interface, its token or the network;
// it keeps only the few functions and pictures the fragment calls for.

const kPictures = {
    "images/ctrl20.png": svg(20, '<rect x="1" y="5" width="18" height="10" rx="1" fill="#4a6b8a"/><rect x="3" y="7" width="3" height="2" fill="#9fe09f"/><rect x="8" y="7" width="9" height="1" fill="#c8d6e5"/><rect x="8" y="10" width="9" height="1" fill="#c8d6e5"/><rect x="4" y="15" width="2" height="3" fill="#4a6b8a"/><rect x="14" y="15" width="2" height="3" fill="#4a6b8a"/>'),
    "images/tvxdevice20.png": svg(20, '<rect x="2" y="3" width="16" height="14" rx="2" fill="#6b7c8f"/><rect x="4" y="6" width="12" height="2" fill="#d9e2ec"/><rect x="4" y="10" width="12" height="2" fill="#d9e2ec"/><circle cx="15" cy="14.5" r="1" fill="#9fe09f"/>'),
    "images/critical12.png": svg(12, '<circle cx="6" cy="6" r="5.5" fill="#c62828"/><path d="M3.5 3.5l5 5M8.5 3.5l-5 5" stroke="#fff" stroke-width="1.6"/>'),
    "images/degraded12.png": svg(12, '<path d="M6 0.8L11.5 11H0.5z" fill="#f2a900"/><rect x="5.3" y="4" width="1.4" height="4" fill="#222"/><rect x="5.3" y="9" width="1.4" height="1.3" fill="#222"/>'),
    "images/infostat12.png": svg(12, '<circle cx="6" cy="6" r="5.5" fill="#1e6fb8"/><rect x="5.3" y="5" width="1.4" height="4.5" fill="#fff"/><rect x="5.3" y="2.5" width="1.4" height="1.4" fill="#fff"/>'),
};

function svg(size, body) {
    const text = `<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="0 0 ${size} ${size}">${body}</svg>`;
    return "data:image/svg+xml," + encodeURIComponent(text);
}

const kPolicy = "default-src 'none'; img-src data:; style-src 'unsafe-inline'; script-src 'unsafe-inline'";

const kStyle = `
body { font: 13px/1.4 system-ui, sans-serif; color: #1d2733; margin: 8px; }
table.dataTable { border-collapse: collapse; margin-bottom: 16px; }
table.dataTable caption { text-align: left; font-weight: 600; padding: 6px 0; }
table.dataTable td, table.dataTable th { padding: 3px 6px; vertical-align: top; text-align: left; }
tr.captionRow th { background: #dfe7f0; }
tr.altRowColor { background: #f3f6f9; }
table.nestedTable { border-collapse: collapse; }
table.nestedTable td, table.nestedTable th { border: 1px solid #c8d3de; }
a { color: #1e5c99; text-decoration: underline; }
`;

// The functions the fragment calls, run inside the frame. Section rows
// share their ids between devices, so a section is looked up inside its
// device's own table.
const kFunctions = `
const pictures = ${JSON.stringify(kPictures)};
function scrollTo(element) { if (element) element.scrollIntoView({block: "start"}); }
function ScrollToKDXReportTop() { scrollTo(document.getElementById("KDXReportTop")); }
function ScrollToKDXReportDevice(id) { scrollTo(document.getElementById(id)); }
function ScrollToKDXReportDeviceSection(deviceId, sectionId) {
    const device = document.getElementById(deviceId);
    if (!device) return;
    for (const row of device.querySelectorAll("tr")) {
        if (row.id === sectionId && row.closest("table") === device) { scrollTo(row); return; }
    }
}
function AddFilterToIcon(id, picture, height, width) {
    const put = () => {
        const span = document.getElementById(id);
        if (!span || !pictures[picture]) return;
        const image = document.createElement("img");
        image.src = pictures[picture];
        image.alt = "";
        image.height = height;
        image.width = width;
        span.replaceChildren(image);
    };
    if (document.getElementById(id)) put(); else document.addEventListener("DOMContentLoaded", put);
}
`;

// The whole page for the frame's srcdoc.
export function reportPage(fragment) {
    let body = fragment;
    for (const [name, picture] of Object.entries(kPictures))
        body = body.replaceAll(`src="${name}"`, `src="${picture}"`);
    return `<!DOCTYPE html><html><head><meta charset="utf-8">` +
           `<meta http-equiv="Content-Security-Policy" content="${kPolicy}">` +
           `<style>${kStyle}</style><script>${kFunctions}</script></head><body>${body}</body></html>`;
}
