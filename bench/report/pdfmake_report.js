// The benchmark report written with pdfmake: a table per region with its subtotal, the grand
// total, and "Page N of M" in the footer. Usage: node pdfmake_report.js DATA.csv OUT.pdf
'use strict';
const fs = require('fs');
const path = require('path');
const PdfPrinter = require(path.join(__dirname, '..', '..', 'node_modules', 'pdfmake', 'src', 'printer'));

const font = '/usr/share/fonts/truetype/liberation/LiberationSans-';
const printer = new PdfPrinter({
  Sans: { normal: font + 'Regular.ttf', bold: font + 'Bold.ttf', italics: font + 'Italic.ttf', bolditalics: font + 'BoldItalic.ttf' },
});
const titles = ['No.', 'Item', 'Category', 'Qty', 'Price', 'Amount', 'Region'];
const right = new Set([0, 3, 4, 5]);

const lines = fs.readFileSync(process.argv[2], 'utf8').trim().split('\n').slice(1);
const rows = lines.map((line) => line.split(','));  // region, id, item, category, quantity, price, amount
const content = [];
let grand = 0;
for (let start = 0; start < rows.length;) {
  const region = rows[start][0];
  let end = start;
  let subtotal = 0;
  const body = [titles.map((t, i) => ({ text: t, bold: true, alignment: right.has(i) ? 'right' : 'left' }))];
  for (; end < rows.length && rows[end][0] === region; ++end) {
    const r = rows[end];
    subtotal += Number(r[6]);
    body.push([r[1], r[2], r[3], r[4], r[5], r[6], r[0]].map((t, i) => ({ text: t, alignment: right.has(i) ? 'right' : 'left' })));
  }
  body.push(['', { text: 'Subtotal', bold: true }, '', '', '', { text: String(subtotal), bold: true, alignment: 'right' }, '']);
  grand += subtotal;
  content.push({ text: region, bold: true, fontSize: 10, margin: [0, 6, 0, 3] });
  content.push({ table: { headerRows: 1, widths: [48, 85, 90, 48, 62, 70, 70], body }, layout: 'noBorders' });
  start = end;
}
content.push({ text: 'Grand total ' + grand, bold: true, fontSize: 9, margin: [0, 8, 0, 0] });

const doc = printer.createPdfKitDocument({
  pageSize: 'A4',
  pageMargins: [28, 28, 28, 50],
  defaultStyle: { font: 'Sans', fontSize: 8 },
  content,
  footer: (page, pages) => ({ text: `Page ${page} of ${pages}`, alignment: 'right', margin: [0, 10, 40, 0] }),
});
doc.pipe(fs.createWriteStream(process.argv[3]));
doc.end();
