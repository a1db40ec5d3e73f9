// The submitted pairs that a page sends back ("GUIParams") are resent in
// their order, a name that comes twice included.
import {test} from "node:test";
import assert from "node:assert/strict";
import {orderedPairs} from "../../web/VWD1/js/operations.js";

test("GUIParams as ordered pairs", () => {
    const cases = [
        ['{"GUIParams" : {},"InvalidateTypes" : []}', []],
        ['{"GUIParams" : {"A" : "1","A" : "2|3"}}', [["A", "1"], ["A", "2|3"]]],
        ['{"GUIParams" : {"ATTR_NAME_LABEL" : "say \\"hi\\" \\\\ there"}}', [["ATTR_NAME_LABEL", 'say "hi" \\ there']]],
        ['{"ReturnAttributes" : {"X" : "y"}}', []],
        // A tab arrives as it is.
        ['{"GUIParams" : {"T" : "a\tb"}}', [["T", "a\tb"]]],
    ];
    for (const [answer, expected] of cases)
        assert.deepEqual(orderedPairs(answer, "GUIParams"), expected, answer);
});
