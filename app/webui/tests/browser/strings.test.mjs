// How library texts become words: composite texts, nested arguments,
// device labels, words that agree with a count and unknown keys.
import {test} from "node:test";
import assert from "node:assert/strict";
import {format, setStrings} from "../../web/VWD1/js/strings.js";

setStrings({
    STR_LDRIVE_NAME: "Logical Drive %1",
    STR_PDRIVE_NAME: "%1 %2 drive (%3)",
    STR_PORT_BOX_BAY: "%1:%2:%3",
    ATTR_VALUE_INTERFACE_SAS: "SAS",
    STR_KIB: "%1 KiB",
    STR_MSG_FAILED: "%1 has failed.",
    STR_NO_PLACEHOLDER: "Drives",
    STR_AT_LEAST: "At least %1 {%1:drive stays|drives stay} of %2.",
    "<0strip>": "unused",
});

test("composite texts", () => {
    const labels = {"AC:1,PD:3": "Drive 3"};
    const cases = [
        ["STR_LDRIVE_NAME|2", "Logical Drive 2"],
        // A bracketed argument is a composite text of its own.
        ["STR_PDRIVE_NAME|1.2 TB|ATTR_VALUE_INTERFACE_SAS|[STR_PORT_BOX_BAY|1I|1|4]", "1.2 TB SAS drive (1I:1:4)"],
        // "LABEL|<id>" names a device by its label.
        ["STR_MSG_FAILED|LABEL|AC:1,PD:3", "Drive 3 has failed."],
        ["STR_MSG_FAILED|LABEL|AC:9", "AC:9 has failed."],
        // The library's own numbered placeholders, counted from 0.
        ["<0strip> / <1stripe>|[STR_KIB|256]|[STR_KIB|1280]", "256 KiB / 1280 KiB"],
        // Arguments a text has no place for are kept, not dropped.
        ["STR_NO_PLACEHOLDER|4", "Drives 4"],
        // A word that agrees with its count.
        ["STR_AT_LEAST|1|3", "At least 1 drive stays of 3."],
        ["STR_AT_LEAST|2|3", "At least 2 drives stay of 3."],
        ["STR_AT_LEAST|0|3", "At least 0 drives stay of 3."],
        // A key the map lacks shows as itself.
        ["STR_NOT_IN_THE_MAP", "STR_NOT_IN_THE_MAP"],
        ["STR_NOT_IN_THE_MAP|x", "STR_NOT_IN_THE_MAP x"],
        ["500.00 GiB (536.87 GB)", "500.00 GiB (536.87 GB)"],
        ["", ""],
    ];
    for (const [value, expected] of cases)
        assert.equal(format(value, {resolveLabel: id => labels[id]}), expected, value);
});
