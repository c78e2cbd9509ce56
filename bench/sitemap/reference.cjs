// The reference for the sitemap benchmark: sitemap.js (the npm package
// "sitemap") writes the same pages as the benchmark's generated site database
// (same addresses, dates, frequencies and priorities, 50,000 URLs a file and
// an index), uncompressed, into OUT. Run by bench/sitemap/compare.sh, which
// installs the package. Prints one JSON line: urls, files, seconds (from the
// first URL handed over to the last file closed).
'use strict';
const fs = require('fs');
const path = require('path');
const { SitemapAndIndexStream, SitemapStream } = require('sitemap');

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const pages = Number(option('--pages', '1000000'));
const out = option('--out', '');
if (!out || !(pages > 0)) {
  console.error('usage: reference.cjs --pages N --out FOLDER');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });

const site = 'https://www.example.com/';
const frequencies = ['daily', 'weekly', 'monthly'];
const written = [];
const start = process.hrtime.bigint();
const sms = new SitemapAndIndexStream({
  limit: 50000,
  lastmodDateOnly: true,
  getSitemapStream: (i) => {
    const name = `sitemap${i + 1}.xml`;
    const stream = new SitemapStream({ hostname: site });
    const file = fs.createWriteStream(path.join(out, name));
    written.push(new Promise((resolve, reject) => file.on('finish', resolve).on('error', reject)));
    return [site + name, stream, stream.pipe(file)];
  },
});
const index = fs.createWriteStream(path.join(out, 'sitemap_index.xml'));
written.push(new Promise((resolve, reject) => index.on('finish', resolve).on('error', reject)));
sms.pipe(index);

let i = 1;
function feed() {
  while (i <= pages) {
    const folder = `section${i % 97}/`;
    const day = String((i % 28) + 1).padStart(2, '0');
    const ok = sms.write({
      url: `${site}${folder}page-${i}.html`,
      lastmod: `2024-05-${day}`,
      changefreq: frequencies[i % 3],
      priority: ((i % 10) + 1) / 10,
    });
    ++i;
    if (!ok) {
      sms.once('drain', feed);
      return;
    }
  }
  sms.end();
}
sms.on('finish', () => {
  Promise.all(written).then(() => {
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    console.log(JSON.stringify({ bench: 'sitemap-reference', urls: pages, files: written.length, seconds }));
  });
});
feed();
