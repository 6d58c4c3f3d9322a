"""The benchmark's records, written once as CSV (for ReportLab, pdfmake and the cairo floor)
and as an SQL script (for the engine's SQLite file): 40 regions, 7 columns, sorted."""
import csv
import sys

CATEGORIES = ["Fruit", "Vegetables", "Dairy", "Bakery", "Drinks", "Frozen", "Household", "Garden"]
GROUPS = 40


def records(count):
    seed = 12345
    for n in range(count):
        seed = (seed * 1103515245 + 12345) % 2**31
        region = f"Region {n * GROUPS // count + 1:02d}"
        quantity = 1 + seed % 50
        price = 100 + (seed >> 8) % 9900
        yield (region, n + 1, f"Item {n + 1:06d}", CATEGORIES[(seed >> 4) % len(CATEGORIES)], quantity, price,
               quantity * price)


def main(count, folder):
    rows = list(records(count))
    with open(f"{folder}/data.csv", "w", newline="") as out:
        writer = csv.writer(out)
        writer.writerow(["region", "id", "item", "category", "quantity", "price", "amount"])
        writer.writerows(rows)
    with open(f"{folder}/data.sql", "w") as out:
        out.write("CREATE TABLE sales (region TEXT, id INTEGER, item TEXT, category TEXT, quantity INTEGER, "
                  "price INTEGER, amount INTEGER);\nBEGIN;\n")
        for r in rows:
            out.write(f"INSERT INTO sales VALUES ('{r[0]}', {r[1]}, '{r[2]}', '{r[3]}', {r[4]}, {r[5]}, {r[6]});\n")
        out.write("COMMIT;\n")
    return sum(r[6] for r in rows)


if __name__ == "__main__":
    print(main(int(sys.argv[1]), sys.argv[2]))
