// Form controls of an operation page, one builder per "CONTROL_TYPE". Each
// control gives back its (name, value) pairs in page order, its chosen
// value's nested controls right after it, and checks its own limits.
import {labelOf, namesDevice} from "./devices.js";
import {el} from "./dom.js";
import {format, text} from "./strings.js";

const kBlockSize = 512;
const kSizeUnits = [["STR_UNIT_MIB", 2 ** 20], ["STR_UNIT_GIB", 2 ** 30], ["STR_UNIT_TIB", 2 ** 40]];

let uniqueNumber = 0;
function nextId(prefix) {
    return `${prefix}-${++uniqueNumber}`;
}

function attribute(control, key) {
    return control.OperationAttributes?.[key];
}

function numberOrNull(value) {
    if (value === undefined || value === "")
        return null;
    const number = Number(value);
    return Number.isFinite(number) ? number : null;
}

// The value a control starts with: the one in force, else the default,
// else what the earlier submission sent back.
function initialValue(control, previous) {
    if (previous !== undefined)
        return previous;
    const current = attribute(control, "CURRENT_VALUE");
    if (current !== undefined && current !== "")
        return current;
    return attribute(control, "DEFAULT_VALUE") ?? "";
}

function isOptional(control) {
    return control.ValueOptional === "TRUE";
}

// Strip-size rows carry "strip|full stripe"; the strip is what is sent.
function submittedValue(control, value) {
    if (attribute(control, "CONTROL_TYPE") === "SelectTable")
        return String(value).split("|")[0];
    return value;
}

function valueText(control, value) {
    // A value that is an identifier comes with the text that names it.
    const named = attribute(control, `VALUE_TEXT:${value}`);
    if (named !== undefined)
        return format(named, {resolveLabel: labelOf});
    if (attribute(control, "CONTROL_TYPE") === "SelectTable") {
        const [strip, full] = String(value).split("|");
        return full === undefined ? format(strip) : format(`STR_UI_STRIPE_SIZE_ROW|${strip}|${full}`);
    }
    if (attribute(control, "DATA_TYPE") === "DeviceID")
        return labelOf(value);
    return format(value);
}

class Control {
    constructor(control, context) {
        this.control = control;
        this.context = context;
        this.name = control.Name;
        this.hidden = control.DisplayType === "HIDDEN";
        this.children = new Map();
        // The block of nested controls under each value that has any.
        this.childBlocks = new Map();
        this.error = el("p", {class: "field-error", role: "alert", hidden: true});
    }

    wrap(...content) {
        const legendText = format(this.control.Label);
        const hint = attribute(this.control, "Hint");
        const rangeLabel = attribute(this.control, "RangeLabel");
        const node = el("fieldset", {class: "control", "data-name": this.name, "data-type": attribute(this.control, "CONTROL_TYPE"), hidden: this.hidden},
                        el("legend", {text: legendText}),
                        hint ? el("p", {class: "hint", text: format(decodeURIComponent(hint))}) : null,
                        content,
                        rangeLabel ? el("p", {class: "limit", text: format(rangeLabel)}) : null,
                        this.error);
        this.node = node;
        // A choice hidden because it has one value is still made: the
        // controls nested under its value are the page's to fill, so they
        // are drawn beside it rather than within what is hidden.
        if (this.hidden && this.childBlocks.size > 0)
            this.node = el("div", {class: "hidden-choice"}, node, [...this.childBlocks.values()]);
        return this.node;
    }

    // Nested controls under each offered value, shown while it is chosen.
    childBlock(value) {
        const nested = this.control.ValuesAndChildren?.[value];
        if (!nested || nested.length === 0)
            return null;
        const controls = nested.map(child => makeControl(child, this.context));
        this.children.set(value, controls);
        const block = el("div", {class: "children", "data-for": value}, controls.map(c => c.node));
        this.childBlocks.set(value, block);
        return block;
    }

    showChildren(chosen) {
        for (const [value, block] of this.childBlocks)
            block.hidden = !chosen.includes(value);
    }

    chosenValues() {
        return [];
    }

    pairs() {
        const chosen = this.chosenValues();
        const own = [[this.name, chosen.map(v => submittedValue(this.control, v)).join("|")]];
        for (const value of chosen)
            for (const child of this.children.get(value) || [])
                own.push(...child.pairs());
        return own;
    }

    check() {
        return null;
    }

    validate() {
        const problem = this.hidden ? null : this.check();
        this.error.hidden = !problem;
        this.error.textContent = problem ? format(problem) : "";
        let valid = !problem;
        for (const value of this.chosenValues())
            for (const child of this.children.get(value) || [])
                valid = child.validate() && valid;
        return valid;
    }
}

// Radio buttons, check boxes and drop-down lists over the offered values.
class ChoiceControl extends Control {
    constructor(control, context, previous) {
        super(control, context);
        this.multiple = attribute(control, "CARDINALITY") === "Multiple" || attribute(control, "CONTROL_TYPE") === "CheckBox";
        this.dropdown = ["Dropdown", "SelectTable"].includes(attribute(control, "CONTROL_TYPE")) && !this.multiple;
        const values = control.Values || [];
        const start = initialValue(control, previous);
        const startValues = this.multiple ? String(start).split("|").filter(Boolean) : [start];
        const group = nextId("choice");
        // A value in force that is not offered is not traded for another one
        // behind the user's back: nothing is chosen, and the page asks for a
        // choice.
        const current = attribute(control, "CURRENT_VALUE");
        const currentNotOffered = previous === undefined && !this.multiple && current !== undefined && current !== "" &&
                                  !values.includes(current);
        // A choice hidden for its one value has that value chosen: the user
        // has nothing to choose, and the page goes on under it.
        const onlyValue = this.hidden && !this.multiple && values.length === 1;
        const chosen = onlyValue ? values
            : values.find(v => startValues.includes(v)) !== undefined ? startValues
            : (this.multiple || isOptional(control) || currentNotOffered ? [] : values.slice(0, 1));
        if (this.dropdown) {
            this.select = el("select", {id: group, "aria-label": format(control.Label)},
                             values.map(v => el("option", {value: v, selected: chosen.includes(v)}, valueText(control, v))));
            if (currentNotOffered && chosen.length === 0)
                this.select.selectedIndex = -1;
            this.select.addEventListener("change", () => this.showChildren(this.chosenValues()));
            this.wrap(this.select, values.map(v => this.childBlock(v)));
        } else {
            this.inputs = values.map(v => el("input", {type: this.multiple ? "checkbox" : "radio", name: group, value: v, checked: chosen.includes(v)}));
            for (const input of this.inputs)
                input.addEventListener("change", () => this.showChildren(this.chosenValues()));
            this.wrap(el("div", {class: "choices"}, values.map((v, i) => [
                el("label", {class: "choice"}, this.inputs[i], valueText(control, v)),
                this.childBlock(v),
            ])));
        }
        this.showChildren(this.chosenValues());
    }

    chosenValues() {
        if (this.dropdown)
            return this.select.value === "" ? [] : [this.select.value];
        return this.inputs.filter(i => i.checked).map(i => i.value);
    }

    check() {
        const count = this.chosenValues().length;
        if (count === 0 && !isOptional(this.control) && (this.control.Values || []).length > 0)
            return "STR_UI_CHOOSE_A_VALUE";
        return this.multiple ? selectionLimitMessage(this.control, count) : null;
    }
}

// The message for a multiple choice outside its page limits, or null.
function selectionLimitMessage(control, count) {
    const minimum = numberOrNull(attribute(control, "MINIMUM_SELECTION"));
    const maximum = numberOrNull(attribute(control, "MAXIMUM_SELECTION"));
    if (minimum !== null && count < minimum)
        return `STR_UI_SELECT_AT_LEAST|${minimum}`;
    if (maximum !== null && count > maximum)
        return `STR_UI_SELECT_AT_MOST|${maximum}`;
    return null;
}

// Drives, logical drives or arrays to choose, shown by label and, where
// the page says so, one interface at a time. A device may carry controls of
// its own (a volume to cache, with the level and size of its cache), shown
// under it while it is chosen.
class DeviceControl extends Control {
    constructor(control, context, previous) {
        super(control, context);
        const type = attribute(control, "CONTROL_TYPE");
        this.multiple = attribute(control, "CARDINALITY") === "Multiple" && type !== "SingleDeviceSelector" && type !== "RadioDevices";
        const values = control.Values || [];
        const filterValues = control.Filter?.FILTER_VALUES || [];
        this.byFilter = new Map();
        for (const filterValue of filterValues) {
            const order = filterValue.GROUPS?.[0]?.GROUP_VALUES?.[0]?.SORT_LISTS?.[0]?.SORTLIST;
            this.byFilter.set(filterValue.NAME, (order || []).map(p => values[p]).filter(Boolean));
        }
        const useFilter = attribute(control, "USE_INTERFACE_FILTER") === "Yes" && this.byFilter.size > 0;
        const start = initialValue(control, previous);
        const startValues = String(start).split("|").filter(Boolean);
        const group = nextId("devices");
        this.inputs = values.map(v => el("input", {type: this.multiple ? "checkbox" : "radio", name: group, value: v,
                                                 checked: startValues.includes(v)}));
        if (!this.multiple && !this.inputs.some(i => i.checked) && this.inputs.length > 0 && !isOptional(control))
            this.inputs[0].checked = true;
        for (const input of this.inputs)
            input.addEventListener("change", () => this.showChildren(this.chosenValues()));
        // A choice among devices may offer values that are no device (the
        // erase patterns of several drives): those show their display text.
        const label = v => namesDevice(v) ? labelOf(v) : valueText(control, v);
        const rows = new Map(values.map((v, i) => [v, el("label", {class: "choice", "data-device": v}, this.inputs[i], label(v))]));
        const content = [];
        if (useFilter) {
            const names = [...this.byFilter.keys()];
            const first = names.find(n => startValues.includes(n)) ?? names.find(n => this.byFilter.get(n).some(v => startValues.includes(v))) ?? names[0];
            this.filter = el("select", {class: "drive-filter-select", "aria-label": format(control.Filter.NAME)},
                             names.map(n => el("option", {value: n, selected: n === first}, `${format(n)} (${this.byFilter.get(n).length})`)));
            this.filter.addEventListener("change", () => this.applyFilter());
            content.push(el("div", {class: "drive-filter"}, el("span", {text: format(control.Filter.NAME)}), this.filter));
        }
        const ordered = useFilter ? [...new Set([...[...this.byFilter.values()].flat(), ...values])] : values;
        this.rows = rows;
        content.push(el("div", {class: "choices device-list"}, ordered.map(v => [rows.get(v), this.childBlock(v)])));
        this.wrap(content);
        if (useFilter)
            this.applyFilter();
        this.showChildren(this.chosenValues());
    }

    // Drives of other interfaces are neither shown nor sent.
    applyFilter() {
        const allowed = new Set(this.byFilter.get(this.filter.value) || []);
        for (const [value, row] of this.rows) {
            row.hidden = !allowed.has(value);
            if (row.hidden)
                row.querySelector("input").checked = false;
        }
        this.showChildren(this.chosenValues());
    }

    chosenValues() {
        return this.inputs.filter(i => i.checked).map(i => i.value);
    }

    check() {
        const count = this.chosenValues().length;
        if (count === 0 && !isOptional(this.control))
            return "STR_UI_SELECT_A_DEVICE";
        return this.multiple ? selectionLimitMessage(this.control, count) : null;
    }
}

const kSliders = ["Slider", "VertSlider", "CacheSlider", "CSurfaceAnalysis"];

// A slider over named steps (priorities) rather than a number range.
function hasNamedValues(control) {
    return (control.Values || []).some(value => numberOrNull(value) === null);
}

// Free text, numbers and ranges.
class TextControl extends Control {
    constructor(control, context, previous) {
        super(control, context);
        const type = attribute(control, "CONTROL_TYPE");
        const dataType = attribute(control, "DATA_TYPE");
        this.numeric = ["Integer", "Numeric"].includes(dataType) || [...kSliders, "RangeInput"].includes(type);
        // The surface analysis delay is kept in tenths of a second and shown
        // in seconds, as the details show it.
        this.scale = type === "CSurfaceAnalysis" ? 10 : 1;
        const shownNumber = value => {
            const number = numberOrNull(value);
            return number === null ? null : number / this.scale;
        };
        this.minimum = shownNumber(attribute(control, "MINIMUM_VALUE"));
        this.maximum = shownNumber(attribute(control, "MAXIMUM_VALUE"));
        const given = initialValue(control, previous);
        const start = this.scale !== 1 && numberOrNull(given) !== null ? String(shownNumber(given)) : given;
        // A range input moves a value off its scale to the nearest step, and
        // an empty one to the middle: such a value is shown in a number
        // field, as it stands.
        const step = shownNumber(attribute(control, "INCREMENT")) ?? 1 / this.scale;
        const number = numberOrNull(start);
        const onScale = number !== null && this.minimum !== null && this.maximum !== null && number >= this.minimum &&
                        number <= this.maximum && Number.isInteger(Math.round((number - this.minimum) / step * 1e6) / 1e6);
        const slider = kSliders.includes(type) && onScale;
        const attributes = {value: start, "aria-label": format(control.Label)};
        if (this.numeric) {
            Object.assign(attributes, {type: slider ? "range" : "number", min: this.minimum ?? undefined, max: this.maximum ?? undefined,
                                       step: this.scale !== 1 ? step : attribute(control, "INCREMENT") || undefined});
        } else {
            Object.assign(attributes, {type: "text", maxlength: this.maximum ?? undefined});
        }
        this.input = el("input", attributes);
        // Set again once the step is known: a range input moves a value to
        // its step as each attribute arrives, and whole steps come first.
        this.input.value = start;
        const content = [this.input];
        const inUnit = value => this.scale !== 1 ? format(`STR_UNITS_SECONDS|${value}`) : String(value);
        if (slider) {
            const shown = el("output", {text: inUnit(this.input.value)});
            this.input.addEventListener("input", () => { shown.textContent = inUnit(this.input.value); });
            content.push(shown);
        }
        if (this.numeric && this.minimum !== null && this.maximum !== null && (!slider || this.scale !== 1))
            content.push(el("span", {class: "limit", text: format(`STR_UI_RANGE|${inUnit(this.minimum)}|${inUnit(this.maximum)}`)}));
        // A text with a minimum length (a recovery question, a key name) says
        // its length rules beside the field: the device refuses any other.
        this.lengths = !this.numeric && this.minimum !== null && this.minimum > 0;
        if (this.lengths && this.maximum !== null)
            content.push(el("span", {class: "limit", text: format(`STR_UI_TEXT_LENGTH|${this.minimum}|${this.maximum}`)}));
        this.wrap(content);
    }

    chosenValues() {
        return [this.input.value];
    }

    pairs() {
        const value = this.input.value.trim();
        if (this.scale === 1 || numberOrNull(value) === null)
            return [[this.name, this.input.value]];
        return [[this.name, String(Math.round(Number(value) * this.scale))]];
    }

    check() {
        const value = this.input.value.trim();
        if (value === "")
            return isOptional(this.control) ? null : "STR_UI_ENTER_A_VALUE";
        if (this.numeric) {
            const number = Number(value);
            if (!Number.isFinite(number))
                return "STR_UI_ENTER_A_NUMBER";
            if ((this.minimum !== null && number < this.minimum) || (this.maximum !== null && number > this.maximum))
                return `STR_UI_RANGE|${this.minimum ?? ""}|${this.maximum ?? ""}`;
        }
        if (attribute(this.control, "ASCII_ONLY") === "TRUE" && /[^\x20-\x7e]/.test(value))
            return "STR_UI_ASCII_ONLY";
        if (this.lengths) {
            // Counted as the device counts: in bytes, blanks included.
            const length = new TextEncoder().encode(this.input.value).length;
            if (length < this.minimum)
                return `STR_UI_TEXT_TOO_SHORT|[${this.control.Label}]|${this.minimum}`;
            if (this.maximum !== null && length > this.maximum)
                return `STR_UI_TEXT_TOO_LONG|[${this.control.Label}]|${this.maximum}`;
        }
        return null;
    }
}

// One password, or a new one typed twice.
class PasswordControl extends Control {
    constructor(control, context) {
        super(control, context);
        this.twice = attribute(control, "CONTROL_TYPE") === "SetPassword";
        this.input = el("input", {type: "password", autocomplete: this.twice ? "new-password" : "current-password",
                                  "aria-label": format(control.Label)});
        this.again = this.twice ? el("input", {type: "password", autocomplete: "new-password", "aria-label": text("STR_UI_CONFIRM_PASSWORD")}) : null;
        this.wrap(this.input, this.again ? [el("span", {class: "limit", text: text("STR_UI_CONFIRM_PASSWORD")}), this.again] : null);
    }

    pairs() {
        return [[this.name, this.input.value]];
    }

    check() {
        if (this.input.value === "" && !isOptional(this.control))
            return "STR_UI_ENTER_A_VALUE";
        if (this.twice && this.input.value !== this.again.value)
            return "STR_UI_PASSWORDS_DIFFER";
        if (attribute(this.control, "ASCII_ONLY") === "TRUE" && /[^\x20-\x7e]/.test(this.input.value))
            return "STR_UI_ASCII_ONLY";
        return null;
    }
}

// A size in 512-byte blocks, typed in a unit the user picks.
class SizeControl extends Control {
    constructor(control, context, previous) {
        super(control, context);
        this.minimum = numberOrNull(attribute(control, "MINIMUM_VALUE")) ?? 0;
        this.maximum = numberOrNull(attribute(control, "MAXIMUM_VALUE"));
        // A size outside the range (an extend page's current size) would be
        // refused as it stands: the page starts at the nearest limit.
        const given = numberOrNull(initialValue(control, previous)) ?? this.maximum ?? this.minimum;
        const start = Math.min(Math.max(given, this.minimum), this.maximum ?? given);
        this.unit = el("select", {"aria-label": text("STR_UI_UNIT")},
                       kSizeUnits.map(([key, bytes]) => el("option", {value: bytes, selected: key === "STR_UNIT_GIB"}, text(key))));
        this.input = el("input", {type: "number", min: "0", step: "any", "aria-label": format(control.Label)});
        this.setBlocks(start);
        this.unit.addEventListener("change", () => this.setBlocks(this.blocksShown));
        this.input.addEventListener("input", () => { this.blocksShown = this.blocks(); });
        const maximumButton = el("button", {type: "button", text: text("STR_UI_MAXIMUM_SIZE"), onclick: () => this.setBlocks(this.maximum ?? start)});
        this.wrap(el("div", {class: "size-control"}, this.input, this.unit, this.maximum !== null ? maximumButton : null),
                  el("p", {class: "limit", text: format(`STR_UI_SIZE_RANGE|${this.show(this.minimum)}|${this.show(this.maximum ?? 0)}`)}));
    }

    // The size in the chosen unit with two decimals, cut towards the range:
    // the minimum rounded up and anything else down, so that a shown limit,
    // typed again, is still inside it.
    amount(blocks) {
        const exact = blocks * kBlockSize / Number(this.unit.value) * 100;
        // The margin keeps a whole amount whole despite binary fractions.
        return (blocks <= this.minimum ? Math.ceil(exact - 1e-6) : Math.floor(exact + 1e-6)) / 100;
    }

    show(blocks) {
        return `${this.amount(blocks).toFixed(2)} ${this.unit.selectedOptions[0].textContent}`;
    }

    setBlocks(blocks) {
        this.blocksShown = blocks;
        this.input.value = String(this.amount(blocks));
    }

    // The typed amount in blocks. The shown text is cut to two decimals, so
    // within one hundredth of a unit beyond a limit (a size set by the page,
    // such as the current one) means that limit.
    blocks() {
        const typed = Number(this.input.value);
        if (!Number.isFinite(typed))
            return NaN;
        const blocks = Math.floor(typed * Number(this.unit.value) / kBlockSize);
        const step = Math.ceil(Number(this.unit.value) / kBlockSize / 100);
        if (this.maximum !== null && blocks > this.maximum && blocks <= this.maximum + step)
            return this.maximum;
        if (blocks < this.minimum && blocks >= this.minimum - step)
            return this.minimum;
        return blocks;
    }

    // A size set by the page (the maximum) is sent exactly, not as the
    // rounded text shown.
    pairs() {
        return [[this.name, String(this.blocksShown)]];
    }

    check() {
        const typed = Number(this.input.value);
        if (this.input.value === "" || !Number.isFinite(typed) || typed <= 0)
            return "STR_UI_ENTER_A_NUMBER";
        const blocks = this.blocks();
        if (blocks < this.minimum || (this.maximum !== null && blocks > this.maximum))
            return `STR_UI_SIZE_RANGE|${this.show(this.minimum)}|${this.show(this.maximum ?? 0)}`;
        return null;
    }
}

const kBuilders = {
    Radio: ChoiceControl,
    Toggle: ChoiceControl,
    CheckBox: ChoiceControl,
    Dropdown: ChoiceControl,
    SelectTable: ChoiceControl,
    BootVolumeSelector: ChoiceControl,
    DriveSelector: DeviceControl,
    SingleDeviceSelector: DeviceControl,
    RadioDevices: DeviceControl,
    TextBox: TextControl,
    TextBoxWithPrompt: TextControl,
    Slider: TextControl,
    VertSlider: TextControl,
    CacheSlider: TextControl,
    CSurfaceAnalysis: TextControl,
    RangeInput: TextControl,
    File: TextControl,
    Password: PasswordControl,
    SetPassword: PasswordControl,
    SizeControl: SizeControl,
};

// An unknown type with offered values is a choice; without, a text field. A
// slider over named values is a choice of them too: a number field would
// send a number the library does not know for the name.
export function makeControl(control, context) {
    const type = attribute(control, "CONTROL_TYPE") || "";
    const previous = context.previous?.get(control.Name);
    const named = kSliders.includes(type) && hasNamedValues(control);
    const Builder = named ? ChoiceControl : kBuilders[type] || ((control.Values || []).length > 0 ? ChoiceControl : TextControl);
    return new Builder(control, context, previous);
}
