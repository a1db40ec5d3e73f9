// The submitted pairs that a page sends back ("GUIParams") are resent in
// their order, a name that comes twice included, with what the user typed
// in place of the secrets the library blanks.
import {test} from "node:test";
import assert from "node:assert/strict";
import {orderedPairs, resubmittedPairs} from "../../web/VWD1/js/operations.js";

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

test("a question's pairs are resubmitted with the typed secrets in place of the blanks", () => {
    const sent = [["ATTR_NAME_ENCRYPTION_SETUP_TYPE", "MANUAL"], ["ATTR_NAME_NEW_PASSWORD", "Pass-Word-1"],
                  ["ATTR_NAME_KEK_NAME", "GuiMaster#Key0099"], ["ATTR_NAME_LABEL", ""]];
    const cases = [
        // The library added a pair of its own, empty: it stays empty.
        [[["ATTR_NAME_ENCRYPTION_SETUP_TYPE", "MANUAL"], ["ATTR_NAME_NEW_PASSWORD", ""], ["ATTR_NAME_KEK_NAME", ""],
          ["ATTR_NAME_LABEL", ""], ["ConfirmSetup", ""]],
         [...sent, ["ConfirmSetup", ""]]],
        // It took one away; the others keep their values.
        [[["ATTR_NAME_ENCRYPTION_SETUP_TYPE", "MANUAL"], ["ATTR_NAME_NEW_PASSWORD", ""], ["ATTR_NAME_KEK_NAME", ""]],
         sent.slice(0, 3)],
        // Nothing carried back: what was sent goes again.
        [[], sent],
    ];
    for (const [carried, expected] of cases)
        assert.deepEqual(resubmittedPairs(carried, sent), expected, JSON.stringify(carried));
    // A name sent twice: each blank takes the value sent in its place.
    assert.deepEqual(resubmittedPairs([["P", ""], ["M", "x"], ["P", ""]], [["P", "one"], ["M", "x"], ["P", "two"]]),
                     [["P", "one"], ["M", "x"], ["P", "two"]]);
    // A value the library changed is the library's.
    assert.deepEqual(resubmittedPairs([["M", "y"]], [["M", "x"]]), [["M", "y"]]);
});
