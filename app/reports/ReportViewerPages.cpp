#include "app/reports/ReportViewerPages.h"

namespace VWDRPL_PRIVATE {

namespace {

std::string WithCrLf(const char* text)
{
    std::string page;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n')
            page += '\r';
        page += *c;
    }
    return page;
}

// The pictures the HTML rendering names under "images/", drawn inline: the
// archive carries no picture files.
constexpr const char* kDiagnosticPage = R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Diagnostic Report Viewer</title>
<style>
html, body { margin: 0; padding: 0; height: 100%; overflow: hidden; font-family: Arial, Helvetica, sans-serif; font-size: 12px; background: #f0f0f0; }
#KDX_CONTAINER_AREA { position: absolute; left: 0; top: 0; width: 100%; height: 100%; overflow: auto; background: #ffffff; }
table.dataTable { border: 1px solid #a0a0a0; border-collapse: collapse; margin: 0 0 12px 0; background: #fafafa; }
table.dataTable td, table.dataTable th { border: 1px solid #d8d8d8; padding: 3px 6px; text-align: left; vertical-align: top; }
tr.captionRow th, tr.captionRow td { background: #505050; color: #ffffff; font-weight: bold; }
tr.altRowColor td { background: #eef2f6; }
tr.highlightRow td { background: #fff6cc; }
td.sortedCell, th.sortedCell { background: #e2e8f0; }
table.nestedTable { border-collapse: collapse; margin: 2px 0; }
table.nestedTable td, table.nestedTable th { border: 1px solid #d8d8d8; padding: 2px 4px; }
caption { text-align: left; font-weight: bold; padding: 4px 0; }
img.kdxPicture { border: none; vertical-align: middle; }
</style>
<script>
var KDXPictures = {
  "critical12.png": "data:image/svg+xml;utf8,%3Csvg xmlns='http://www.w3.org/2000/svg' width='12' height='12'%3E%3Ccircle cx='6' cy='6' r='5.5' fill='%23c8102e'/%3E%3Cpath d='M3.5 3.5l5 5M8.5 3.5l-5 5' stroke='white' stroke-width='1.6'/%3E%3C/svg%3E",
  "degraded12.png": "data:image/svg+xml;utf8,%3Csvg xmlns='http://www.w3.org/2000/svg' width='12' height='12'%3E%3Cpath d='M6 0.5L11.5 11H0.5z' fill='%23f0a800'/%3E%3Cpath d='M6 4v3.5' stroke='black' stroke-width='1.4'/%3E%3Ccircle cx='6' cy='9.2' r='0.8'/%3E%3C/svg%3E",
  "infostat12.png": "data:image/svg+xml;utf8,%3Csvg xmlns='http://www.w3.org/2000/svg' width='12' height='12'%3E%3Ccircle cx='6' cy='6' r='5.5' fill='%232a6ebb'/%3E%3Cpath d='M6 5v4.5' stroke='white' stroke-width='1.6'/%3E%3Ccircle cx='6' cy='3' r='0.9' fill='white'/%3E%3C/svg%3E",
  "ctrl20.png": "data:image/svg+xml;utf8,%3Csvg xmlns='http://www.w3.org/2000/svg' width='20' height='20'%3E%3Crect x='1' y='5' width='18' height='10' rx='1' fill='%23356e35'/%3E%3Crect x='3' y='7' width='5' height='4' fill='%23d0d0d0'/%3E%3Cpath d='M10 15v3M13 15v3M16 15v3' stroke='%23b08d2f' stroke-width='1.5'/%3E%3C/svg%3E",
  "tvxdevice20.png": "data:image/svg+xml;utf8,%3Csvg xmlns='http://www.w3.org/2000/svg' width='20' height='20'%3E%3Crect x='2' y='3' width='16' height='14' rx='2' fill='%23606a78'/%3E%3Crect x='4' y='6' width='12' height='2' fill='%23c0c8d0'/%3E%3Crect x='4' y='11' width='12' height='2' fill='%23c0c8d0'/%3E%3C/svg%3E"
};

function KDXPictureFor(source) {
  var name = String(source).split("/").pop();
  return KDXPictures.hasOwnProperty(name) ? KDXPictures[name] : null;
}

function ShowInlinePictures(root) {
  var pictures = (root || document).getElementsByTagName("img");
  for (var i = 0; i < pictures.length; i++) {
    var inline = KDXPictureFor(pictures[i].getAttribute("src") || "");
    if (inline !== null && pictures[i].getAttribute("src") !== inline)
      pictures[i].setAttribute("src", inline);
  }
}

function KDXContainer() {
  return document.getElementById("KDX_CONTAINER_AREA");
}

function onResizeHandler() {
  var container = KDXContainer();
  if (!container)
    return;
  container.style.width = window.innerWidth + "px";
  container.style.height = window.innerHeight + "px";
}

function onLoadHandler() {
  ShowInlinePictures(document);
  onResizeHandler();
}

// Scrolls the container so that the element's top edge is at its top.
function ScrollContainerTo(element) {
  var container = KDXContainer();
  if (!container || !element)
    return;
  container.scrollTop += element.getBoundingClientRect().top - container.getBoundingClientRect().top;
}

function ScrollToKDXReportTop() {
  var container = KDXContainer();
  if (container)
    container.scrollTop = 0;
}

function ScrollToKDXReportDevice(elementId) {
  ScrollContainerTo(document.getElementById(elementId));
}

function ScrollToKDXReportDeviceSection(elementId, sectionRowId) {
  var device = document.getElementById(elementId);
  if (!device)
    return;
  var rows = device.getElementsByTagName("tr");
  for (var i = 0; i < rows.length; i++) {
    if (rows[i].className === "captionRow" && rows[i].id === sectionRowId) {
      ScrollContainerTo(rows[i]);
      return;
    }
  }
  ScrollContainerTo(device);
}

function ResetKDXReportSections() {
}

// Puts a controller picture into the summary's span.
function AddFilterToIcon(parentId, picture, height, width, className, id) {
  var parent = document.getElementById(parentId);
  if (!parent)
    return;
  var image = document.createElement("img");
  image.className = "kdxPicture" + (className ? " " + className : "");
  if (id)
    image.id = id;
  image.height = height;
  image.width = width;
  image.alt = "";
  image.setAttribute("src", KDXPictureFor(picture) || picture);
  parent.appendChild(image);
}

function ShowXmlError(element, code, reason, line, position) {
  element.textContent = "Internal XML Error: code " + code + ", reason " + reason + ", line " + line +
                        ", file position " + position;
}

function LoadXmlDocument(path, done) {
  var request = new XMLHttpRequest();
  request.open("GET", path, true);
  request.onload = function () {
    var parsed = request.responseXML || new DOMParser().parseFromString(request.responseText, "application/xml");
    var failure = parsed ? parsed.getElementsByTagName("parsererror")[0] : null;
    done(parsed, failure ? failure.textContent : (parsed ? null : "not an XML document"), request.status);
  };
  request.onerror = function () { done(null, "the file could not be read", request.status); };
  request.send();
}

// Loads an XML document and an XSL style sheet and shows the transformed
// document in the element.
function AsyncLoadXML(xmlPath, xslPath, elementId) {
  var element = document.getElementById(elementId);
  if (!element)
    return;
  LoadXmlDocument(xmlPath, function (xml, xmlError, xmlStatus) {
    if (xmlError !== null) {
      ShowXmlError(element, xmlStatus, xmlError, 0, 0);
      return;
    }
    LoadXmlDocument(xslPath, function (xsl, xslError, xslStatus) {
      if (xslError !== null) {
        ShowXmlError(element, xslStatus, xslError, 0, 0);
        return;
      }
      try {
        var processor = new XSLTProcessor();
        processor.importStylesheet(xsl);
        var fragment = processor.transformToFragment(xml, document);
        while (element.firstChild)
          element.removeChild(element.firstChild);
        element.appendChild(fragment);
        ShowInlinePictures(element);
      } catch (e) {
        ShowXmlError(element, 0, String(e && e.message ? e.message : e), 0, 0);
      }
    });
  });
}
</script>
</head>
<body onload="onLoadHandler();" onresize="onResizeHandler();" scroll="no">
<div id="KDX_CONTAINER_AREA">
<!.DiagHtmlOutput>
</div>
</body>
</html>
)PAGE";

// Draws the SSD wear report from the variable that
// "OrrinSSDWearGaugeReport.js" defines. Every text from the report is put
// in as text, never as markup.
constexpr const char* kSSDWearPage = R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>SSD Wear Gauge Report</title>
<style>
body { margin: 0; font-family: Arial, Helvetica, sans-serif; font-size: 13px; color: #202020; background: #ffffff; }
header { background: #404850; color: #ffffff; padding: 10px 16px; }
header h1 { margin: 0; font-size: 18px; }
header .version { font-size: 12px; color: #d0d8e0; }
#overall { display: flex; gap: 12px; padding: 10px 16px; background: #f2f4f6; border-bottom: 1px solid #d0d4d8; }
.tally { padding: 6px 12px; border-radius: 4px; background: #ffffff; border: 1px solid #d0d4d8; }
.tally b { font-size: 16px; margin-right: 4px; }
.tally.wearout b { color: #c8102e; } .tally.warning b { color: #b07800; } .tally.info b { color: #2a6ebb; }
#controls { padding: 8px 16px; display: flex; gap: 18px; flex-wrap: wrap; align-items: center; }
#controls label { margin-right: 4px; }
#tree { padding: 4px 16px 16px 16px; }
.group { margin: 10px 0 4px 0; font-weight: bold; font-size: 14px; border-bottom: 1px solid #c0c4c8; }
.drive { margin: 6px 0 6px 16px; border: 1px solid #d0d4d8; border-radius: 4px; }
.drive summary { cursor: pointer; padding: 6px 8px; background: #f7f8f9; }
.drive summary .state { display: inline-block; min-width: 70px; font-weight: bold; }
.state.Wearout { color: #c8102e; } .state.Warning { color: #b07800; } .state.Healthy { color: #2e7d32; }
.gauge { display: inline-block; width: 120px; height: 10px; background: #e0e0e0; margin: 0 8px; vertical-align: middle; }
.gauge span { display: block; height: 100%; background: #2e7d32; }
table.info { border-collapse: collapse; margin: 6px 8px 8px 8px; }
table.info th, table.info td { border: 1px solid #d8d8d8; padding: 2px 8px; text-align: left; }
table.info th { background: #eef0f2; font-weight: normal; color: #404040; }
.empty { padding: 16px; color: #606060; }
</style>
<script src="OrrinSSDWearGaugeReport.js"></script>
<script>
"use strict";

var WearView = { groupBy: "controller", sortBy: "wear", filter: "all", drives: [], meta: [] };

function ReportRoot() {
  if (typeof OrrinSSDWearGaugeReportJSON === "undefined" || !OrrinSSDWearGaugeReportJSON)
    return null;
  return OrrinSSDWearGaugeReportJSON.OrrinSSDWearGaugeReport || null;
}

function Normalised(text) {
  return String(text === undefined || text === null ? "" : text).toLowerCase().replace(/[^a-z0-9]/g, "");
}

// The value of the first property whose id, compared without case,
// blanks and punctuation, is one of the names.
function PropertyValue(list, names) {
  if (!Array.isArray(list))
    return "";
  for (var n = 0; n < names.length; n++) {
    for (var i = 0; i < list.length; i++) {
      if (list[i] && Normalised(list[i].id) === Normalised(names[n]))
        return String(list[i].value === undefined ? "" : list[i].value);
    }
  }
  return "";
}

function NumberIn(text) {
  var match = /-?\d+(\.\d+)?/.exec(String(text));
  return match ? parseFloat(match[0]) : NaN;
}

function IsTrue(text) {
  var value = Normalised(text);
  return value !== "" && value !== "false" && value !== "no" && value !== "0" && value !== "none" &&
         value !== "notapplicable";
}

function DriveType(device) {
  var text = String(device.marketingName || "") + " " + PropertyValue(device.PhysicalDriveInfo, ["Interface", "Drive Type"]);
  if (/nvme/i.test(text)) return "NVMe";
  if (/sata/i.test(text)) return "SATA";
  if (/sas/i.test(text)) return "SAS";
  return "Other";
}

function IsOwnBrand(device) {
  var text = String(device.marketingName || "") + " " + PropertyValue(device.PhysicalDriveInfo, ["Vendor", "Vendor Id", "Model"]);
  return /orrin/i.test(text) || Array.isArray(device.OrrinSSDWearGauge) && /^OR/i.test(PropertyValue(device.PhysicalDriveInfo, ["Model"]));
}

function DescribeDrive(device, controllerName) {
  var gauge = device.OrrinSSDWearGauge || [];
  var remaining = NumberIn(PropertyValue(gauge, ["Usage Remaining", "SSD Usage Remaining (%)"]));
  if (isNaN(remaining)) {
    var used = NumberIn(PropertyValue(gauge, ["Utilization", "Usage"]));
    if (!isNaN(used))
      remaining = Math.max(0, 100 - used);
  }
  var days = NumberIn(PropertyValue(gauge, ["Remaining Days Until Wearout", "Estimated Days Remaining"]));
  var status = PropertyValue(gauge, ["Status"]);
  var warnings = [];
  for (var i = 0; i < gauge.length; i++) {
    var id = Normalised(gauge[i] && gauge[i].id);
    if (id.indexOf("has") === 0 && id.indexOf("warning") >= 0 && IsTrue(gauge[i].value))
      warnings.push(String(gauge[i].id));
    if (id.indexOf("smarttrip") >= 0 && IsTrue(gauge[i].value))
      warnings.push(String(gauge[i].id));
  }
  var state = "Healthy";
  if ((!isNaN(remaining) && remaining <= 0) || /^(failed|wearout|worn_?out)$/i.test(status.trim()))
    state = "Wearout";
  else if (warnings.length > 0 || (!isNaN(days) && days < 56) || /predictive|warning/i.test(status))
    state = "Warning";
  return {
    device: device, controller: controllerName, name: String(device.marketingName || device.id || "Drive"),
    remaining: remaining, days: days, type: DriveType(device), ownBrand: IsOwnBrand(device),
    state: state, warnings: warnings
  };
}

function CollectDrives(list, controllerName, out) {
  if (!Array.isArray(list))
    return;
  for (var i = 0; i < list.length; i++) {
    var device = list[i];
    if (!device)
      continue;
    var isDrive = Array.isArray(device.OrrinSSDWearGauge) || Array.isArray(device.PhysicalDriveInfo) ||
                  Array.isArray(device.PhysicalDriveStatus) || device.port !== undefined;
    var owner = controllerName === null ? String(device.marketingName || device.id || "") : controllerName;
    if (isDrive)
      out.push(DescribeDrive(device, owner));
    CollectDrives(device.DeviceList, owner, out);
  }
}

function Element(tag, className, text) {
  var element = document.createElement(tag);
  if (className)
    element.className = className;
  if (text !== undefined)
    element.textContent = String(text);
  return element;
}

function DrawHeader(root) {
  var meta = root.MetaPropertyList || [];
  var version = PropertyValue(meta, ["TKV Version"]) || PropertyValue(meta, ["KDX Version"]);
  var header = document.getElementById("header");
  header.textContent = "";
  header.appendChild(Element("h1", "", "SSD Wear Gauge Report"));
  header.appendChild(Element("div", "version", version ? "Version " + version : ""));
  var generated = PropertyValue(meta, ["Time Generated"]);
  if (generated)
    header.appendChild(Element("div", "version", "Generated " + generated));
}

function DrawOverall() {
  var tallies = { Wearout: 0, Warning: 0, Healthy: 0 };
  WearView.drives.forEach(function (d) { tallies[d.state]++; });
  var overall = document.getElementById("overall");
  overall.textContent = "";
  var rows = [["wearout", tallies.Wearout, "SSD wearout"], ["warning", tallies.Warning, "Warnings"],
              ["info", tallies.Healthy, "Information: healthy SSDs"]];
  rows.forEach(function (row) {
    var box = Element("div", "tally " + row[0]);
    box.appendChild(Element("b", "", row[1]));
    box.appendChild(document.createTextNode(row[2]));
    overall.appendChild(box);
  });
}

function Compare(a, b) {
  if (WearView.sortBy === "type")
    return a.type.localeCompare(b.type) || a.name.localeCompare(b.name);
  var key = WearView.sortBy === "days" ? "days" : "remaining";
  var x = isNaN(a[key]) ? Infinity : a[key];
  var y = isNaN(b[key]) ? Infinity : b[key];
  return x - y || a.name.localeCompare(b.name);
}

function DrawDrive(d) {
  var box = Element("details", "drive");
  box.setAttribute("data-state", d.state);
  var summary = Element("summary");
  summary.appendChild(Element("span", "state " + d.state, d.state));
  var gauge = Element("span", "gauge");
  var fill = Element("span");
  fill.style.width = (isNaN(d.remaining) ? 0 : Math.max(0, Math.min(100, d.remaining))) + "%";
  gauge.appendChild(fill);
  summary.appendChild(gauge);
  summary.appendChild(document.createTextNode(
    d.name + " \u2014 " + (isNaN(d.remaining) ? "usage remaining not available" : d.remaining + "% remaining") +
    (isNaN(d.days) ? "" : ", " + d.days + " days until wearout") + " (" + d.type + ")"));
  box.appendChild(summary);
  var table = Element("table", "info");
  var sections = [["Wear Gauge", d.device.OrrinSSDWearGauge], ["Drive Status", d.device.PhysicalDriveStatus],
                  ["Drive Information", d.device.PhysicalDriveInfo]];
  sections.forEach(function (section) {
    if (!Array.isArray(section[1]) || section[1].length === 0)
      return;
    var caption = Element("tr");
    var th = Element("th", "", section[0]);
    th.colSpan = 2;
    caption.appendChild(th);
    table.appendChild(caption);
    section[1].forEach(function (p) {
      var row = Element("tr");
      row.appendChild(Element("th", "", p && p.id !== undefined ? p.id : ""));
      row.appendChild(Element("td", "", p && p.value !== undefined ? p.value : ""));
      table.appendChild(row);
    });
  });
  box.appendChild(table);
  return box;
}

function DrawTree() {
  var tree = document.getElementById("tree");
  tree.textContent = "";
  var shown = WearView.drives.filter(function (d) {
    if (WearView.filter === "unhealthy")
      return d.state !== "Healthy";
    if (WearView.filter === "own")
      return d.ownBrand;
    return true;
  });
  if (shown.length === 0) {
    tree.appendChild(Element("div", "empty", "No SSDs to show."));
    return;
  }
  shown.sort(Compare);
  var groups = [];
  var byName = {};
  shown.forEach(function (d) {
    var name = WearView.groupBy === "status" ? d.state : d.controller;
    if (!byName.hasOwnProperty(name)) {
      byName[name] = [];
      groups.push(name);
    }
    byName[name].push(d);
  });
  if (WearView.groupBy === "status") {
    var order = ["Wearout", "Warning", "Healthy"];
    groups.sort(function (a, b) { return order.indexOf(a) - order.indexOf(b); });
  }
  groups.forEach(function (name) {
    tree.appendChild(Element("div", "group", name || "Drives"));
    byName[name].forEach(function (d) { tree.appendChild(DrawDrive(d)); });
  });
}

function Redraw() {
  WearView.groupBy = document.getElementById("groupBy").value;
  WearView.sortBy = document.getElementById("sortBy").value;
  WearView.filter = document.getElementById("filter").value;
  DrawTree();
}

function HandleOnLoad() {
  // Inside the application's frame the application draws the report.
  if (window.self !== window.top)
    return;
  var root = ReportRoot();
  if (root === null) {
    document.getElementById("tree").appendChild(Element("div", "empty", "The SSD wear report data could not be read."));
    return;
  }
  WearView.drives = [];
  CollectDrives(root.DeviceList, null, WearView.drives);
  DrawHeader(root);
  DrawOverall();
  ["groupBy", "sortBy", "filter"].forEach(function (id) {
    document.getElementById(id).addEventListener("change", Redraw);
  });
  Redraw();
}
</script>
</head>
<body onload="HandleOnLoad();">
<header id="header"><h1>SSD Wear Gauge Report</h1></header>
<div id="overall"></div>
<div id="controls">
<span><label for="groupBy">Group by</label><select id="groupBy"><option value="controller">Controller</option><option value="status">Status</option></select></span>
<span><label for="sortBy">Sort by</label><select id="sortBy"><option value="wear">Usage remaining</option><option value="days">Days until wearout</option><option value="type">Drive type</option></select></span>
<span><label for="filter">Show</label><select id="filter"><option value="all">All SSDs</option><option value="unhealthy">Hide healthy SSDs</option><option value="own">Own-brand SSDs only</option></select></span>
</div>
<div id="tree"></div>
</body>
</html>
)PAGE";

} // namespace

const std::string& DiagnosticReportViewerPage()
{
    static const std::string page = WithCrLf(kDiagnosticPage);
    return page;
}

const std::string& SSDWearReportViewerPage()
{
    static const std::string page = WithCrLf(kSSDWearPage);
    return page;
}

} // namespace VWDRPL_PRIVATE
