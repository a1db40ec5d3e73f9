// Runs the browser tests with node's test runner. Without Chromium or the
// pinned playwright-core (scripts/install-browser-test-deps.sh installs
// both) the tests are reported skipped, except on CI, where that fails.
import {existsSync} from "node:fs";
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
const result = spawnSync(process.execPath, ["--test", "--test-concurrency=1", join(here, "strings.test.mjs"), join(here, "pairs.test.mjs"), join(here, "arvo.test.mjs"), join(here, "reportpages.test.mjs"), join(here, "report.test.mjs"), join(here, "neighbour.test.mjs")],
                         {stdio: "inherit"});
process.exit(result.status ?? 1);
