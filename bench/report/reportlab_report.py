"""The benchmark report written with ReportLab's platypus: a table per region with its
subtotal, the grand total, and "Page N of M" drawn once the page count is known.
Usage: python3 reportlab_report.py DATA.csv OUT.pdf"""
import csv
import sys

from reportlab.lib import colors
from reportlab.lib.pagesizes import A4
from reportlab.lib.units import mm
from reportlab.pdfgen import canvas
from reportlab.platypus import Paragraph, SimpleDocTemplate, Table, TableStyle
from reportlab.lib.styles import ParagraphStyle

TITLES = ["No.", "Item", "Category", "Qty", "Price", "Amount", "Region"]
WIDTHS = [w * mm for w in (17, 30, 32, 17, 22, 25, 25)]


class NumberedCanvas(canvas.Canvas):
    """Keeps every page until the end, then writes each with its "Page N of M"."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self._pages = []

    def showPage(self):
        self._pages.append(dict(self.__dict__))
        self._startPage()

    def save(self):
        total = len(self._pages)
        for state in self._pages:
            self.__dict__.update(state)
            self.setFont("Helvetica", 8)
            self.drawRightString(A4[0] - 15 * mm, 12 * mm, f"Page {self._pageNumber} of {total}")
            super().showPage()
        super().save()


def main(data, out):
    with open(data, newline="") as f:
        rows = list(csv.DictReader(f))
    style = TableStyle([
        ("FONT", (0, 0), (-1, -1), "Helvetica", 8),
        ("FONT", (0, 0), (-1, 0), "Helvetica-Bold", 8),
        ("FONT", (0, -1), (-1, -1), "Helvetica-Bold", 8),
        ("ALIGN", (0, 0), (0, -1), "RIGHT"),
        ("ALIGN", (3, 0), (5, -1), "RIGHT"),
        ("LINEABOVE", (5, -1), (5, -1), 0.5, colors.black),
        ("TOPPADDING", (0, 0), (-1, -1), 1),
        ("BOTTOMPADDING", (0, 0), (-1, -1), 1),
    ])
    heading = ParagraphStyle("group", fontName="Helvetica-Bold", fontSize=10, spaceBefore=6, spaceAfter=3)
    total_style = ParagraphStyle("total", fontName="Helvetica-Bold", fontSize=9, spaceBefore=8)
    story = []
    grand = 0
    start = 0
    while start < len(rows):
        region = rows[start]["region"]
        end = start
        while end < len(rows) and rows[end]["region"] == region:
            end += 1
        body = [[r["id"], r["item"], r["category"], r["quantity"], r["price"], r["amount"], r["region"]]
                for r in rows[start:end]]
        subtotal = sum(int(r["amount"]) for r in rows[start:end])
        grand += subtotal
        story.append(Paragraph(region, heading))
        story.append(Table([TITLES] + body + [["", "Subtotal", "", "", "", str(subtotal), ""]], colWidths=WIDTHS,
                           repeatRows=1, style=style))
        start = end
    story.append(Paragraph(f"Grand total {grand}", total_style))
    SimpleDocTemplate(out, pagesize=A4, leftMargin=10 * mm, rightMargin=10 * mm, topMargin=10 * mm,
                      bottomMargin=18 * mm).build(story, canvasmaker=NumberedCanvas)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
