"""The benchmark report drawn with ReportLab's canvas, cell by cell, the way the cairo floor
draws it: the same bands, heights and columns, pages kept until the count is known for
"Page N of M". Usage: python3 reportlab_canvas.py DATA.csv OUT.pdf"""
import csv
import sys

from reportlab.pdfgen import canvas

POINTS = 72.0 / 25.4 / 4.0  # the definition's quarter millimetres
PAGE_WIDTH, PAGE_HEIGHT, TOP, BOTTOM = 840, 1188, 40, 1148
PAGE_HEADER, GROUP_HEADER, ROW, GROUP_FOOTER, REPORT_FOOTER, PAGE_FOOTER = 24, 24, 16, 24, 24, 24
COLUMNS = [(60, 60, True), (130, 120, False), (260, 130, False), (400, 70, True), (480, 90, True),
           (580, 100, True), (690, 100, False)]
TITLES = ["No.", "Item", "Category", "Qty", "Price", "Amount", "Region"]


def paginate(rows):
    """The bands of each page as (y, kind, row index, total), placed as the floor places them."""
    pages, y = [[]], TOP + PAGE_HEADER

    def place(height, band):
        nonlocal y
        if y + height > BOTTOM - PAGE_FOOTER:
            pages.append([])
            y = TOP + PAGE_HEADER
        pages[-1].append((y,) + band)
        y += height

    group = grand = 0
    for i, row in enumerate(rows):
        if i == 0 or row[6] != rows[i - 1][6]:
            place(GROUP_HEADER, ("header", i, 0))
        place(ROW, ("row", i, 0))
        group += int(row[5])
        if i + 1 == len(rows) or rows[i + 1][6] != row[6]:
            place(GROUP_FOOTER, ("footer", i, group))
            grand += group
            group = 0
    place(REPORT_FOOTER, ("grand", 0, grand))
    return pages


def cell(c, x, width, right, y, text):
    baseline = (PAGE_HEIGHT - y - 12) * POINTS
    if right:
        c.drawRightString((x + width - 2) * POINTS, baseline, text)
    else:
        c.drawString(x * POINTS, baseline, text)


def main(data, out):
    with open(data, newline="") as f:
        reader = csv.reader(f)
        next(reader)
        rows = [[r[1], r[2], r[3], r[4], r[5], r[6], r[0]] for r in reader]
    pages = paginate(rows)
    c = canvas.Canvas(out, pagesize=(PAGE_WIDTH * POINTS, PAGE_HEIGHT * POINTS))
    for number, bands in enumerate(pages, 1):
        c.setFont("Helvetica-Bold", 8)
        for (x, width, right), title in zip(COLUMNS, TITLES):
            cell(c, x, width, right, TOP + 2, title)
        for y, kind, i, total in bands:
            row = rows[i] if rows else [""] * 7
            if kind == "header":
                c.setFont("Helvetica-Bold", 10)
                cell(c, 60, 400, False, y + 2, row[6])
            elif kind == "row":
                c.setFont("Helvetica", 8)
                for (x, width, right), text in zip(COLUMNS, row):
                    cell(c, x, width, right, y, text)
            elif kind == "footer":
                c.setFont("Helvetica-Bold", 8)
                cell(c, 130, 200, False, y + 2, "Subtotal")
                cell(c, 580, 100, True, y + 2, str(total))
            else:
                c.setFont("Helvetica-Bold", 9)
                cell(c, 60, 200, False, y + 2, "Grand total")
                cell(c, 560, 120, True, y + 2, str(total))
        c.setFont("Helvetica", 8)
        cell(c, 580, 200, True, BOTTOM - PAGE_FOOTER + 2, f"Page {number} of {len(pages)}")
        c.showPage()
    c.save()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
