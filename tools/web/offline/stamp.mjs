// Writes the service worker of a built site: its version is a hash of every file it keeps, so
// any change to the game's files is a new version, and an unchanged build keeps its version.
// Usage: node stamp.mjs SITE_FOLDER TEMPLATE
import { createHash } from "node:crypto";
import { readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import path from "node:path";

const [site, template] = process.argv.slice(2);
if (!site || !template) {
  console.error("usage: node stamp.mjs SITE_FOLDER TEMPLATE");
  process.exit(2);
}
const files = readdirSync(site)
  .filter((f) => f !== "sw.js" && !f.startsWith(".") && statSync(path.join(site, f)).isFile())
  .sort();
const hash = createHash("sha256");
for (const f of files) {
  hash.update(f + "\0");
  hash.update(readFileSync(path.join(site, f)));
  hash.update("\0");
}
const version = hash.digest("hex").slice(0, 16);
const list = ["./", ...files.filter((f) => f !== "index.html"), "index.html"];
const text = readFileSync(template, "utf8")
  .replace('"@VERSION@"', JSON.stringify(version))
  .replace('["@FILES@"]', JSON.stringify(list));
writeFileSync(path.join(site, "sw.js"), text);
console.log("service worker for version " + version + ", " + list.length + " files");
