// Runs the browser tests with node's test runner. Without Chromium or the
// pinned playwright-core (scripts/install-browser-test-deps.sh installs
// both) the tests are reported skipped, except on CI, where that fails.
import {existsSync, readdirSync} from "node:fs";
import {spawnSync} from "node:child_process";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const missing = [];
if (!existsSync("/usr/bin/chromium"))
    missing.push("/usr/bin/chromium");
if (!existsSync(join(here, "node_modules", "playwright-core")))
    missing.push("playwright-core (npm ci in app/webui/tests/browser)");
if (missing.length > 0) {
    console.log(`Browser tests not run: missing ${missing.join(", ")}; scripts/install-browser-test-deps.sh installs them.`);
    process.exit(process.env.CI === "true" ? 1 : 77);
}
// The test files named on the command line (ctest runs each file as an entry
// of its own), else every one of this folder.
const files = process.argv.length > 2 ? process.argv.slice(2)
                                      : readdirSync(here).filter(name => name.endsWith(".test.mjs")).sort();
const result = spawnSync(process.execPath, ["--test", "--test-concurrency=1", ...files.map(name => join(here, name))],
                         {stdio: "inherit"});
process.exit(result.status ?? 1);
