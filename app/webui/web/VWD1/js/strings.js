// Display texts. The library sends keys ("STR_...", "ATTR_VALUE_...") and
// composite texts (a key, then "|" and its arguments); the string map turns
// them into words. A key the map lacks shows as itself.
import {callRaw} from "./rpc.js";

let map = new Map();

export async function loadStrings() {
    const answer = await callRaw("GetStringMap");
    map = new Map(Object.entries(answer).filter(([key]) => key !== "RequestStatus" && key !== "RequestError"));
}

export function setStrings(entries) {
    map = new Map(Object.entries(entries));
}

export function hasText(key) {
    return map.has(key);
}

// A single key, without composite handling.
export function text(key) {
    const value = map.get(key);
    return value === undefined ? key : value;
}

// Splits at the bars outside square brackets: "[KEY|a|b]" is one argument,
// a composite text of its own.
export function splitTopLevel(value) {
    const parts = [];
    let depth = 0;
    let current = "";
    for (const c of value) {
        if (c === "[")
            ++depth;
        else if (c === "]" && depth > 0)
            --depth;
        if (c === "|" && depth === 0) {
            parts.push(current);
            current = "";
        } else {
            current += c;
        }
    }
    parts.push(current);
    return parts;
}

// "%1" ... "%9" take the arguments in order, as do the library's own
// "<0name>", "<1name>" ... counted from 0; a text without placeholders gets
// them appended, so no argument is lost.
export function fill(template, args) {
    let used = false;
    const argument = index => {
        used = true;
        return args[index] ?? "";
    };
    // "{%1:drive|drives}" is the word that agrees with the count %1.
    const filled = template.replace(/\{%([1-9]):([^|{}]*)\|([^{}]*)\}/g,
                                    (whole, digit, one, many) => argument(Number(digit) - 1) === "1" ? one : many)
                           .replace(/%([1-9])/g, (whole, digit) => argument(Number(digit) - 1))
                           .replace(/<([0-9])[A-Za-z_]*>/g, (whole, digit) => argument(Number(digit)));
    if (used || args.length === 0)
        return filled;
    return [filled, ...args.filter(a => a !== "")].join(" ");
}

// A composite text: "KEY|arg|arg". Arguments that are keys are translated,
// bracketed ones formatted in turn; the pair "LABEL|<id>" stands for the
// label of the device with that id, which `resolveLabel` supplies.
export function format(value, options = {}) {
    if (value === undefined || value === null)
        return "";
    const textValue = String(value);
    if (!textValue.includes("|"))
        return text(textValue);
    const [key, ...rest] = splitTopLevel(textValue);
    const args = [];
    for (let i = 0; i < rest.length; ++i) {
        const argument = rest[i];
        if (argument === "LABEL" && i + 1 < rest.length) {
            args.push(options.resolveLabel?.(rest[i + 1]) ?? rest[i + 1]);
            ++i;
        } else if (argument.startsWith("[") && argument.endsWith("]")) {
            args.push(format(argument.slice(1, -1), options));
        } else {
            args.push(text(argument));
        }
    }
    return fill(text(key), args);
}
