#!/usr/bin/python3
"""The page of `vorn serve` in a real browser (headless Chromium driven by
Selenium): air at 80 K and 1 atm entered with the keyboard and submitted with
Enter gives the liquid fraction and the liquid density the command line
computes; a T-x-y diagram drawn on the page holds exactly the API's data and
shows values on hover and with the arrow keys; the result downloads as CSV;
every field has a label; a narrow window needs no sideways scrolling.  A
screenshot is saved.

    browser_test.py --vorn build/vorn [--screenshot FILE] [--narrow-screenshot FILE]

Exit 77 (skipped) when Chromium, its driver or Selenium is missing, except
under CI=true, where that is a failure.
"""
import argparse
import csv
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

SKIP = 77


def missing(what):
    message = f"browser_test: {what} is missing (Debian: chromium, chromium-driver, python3-selenium)"
    if os.environ.get("CI") == "true":
        print(message + "; under CI=true that is a failure", file=sys.stderr)
        sys.exit(1)
    print(message + "; skipped", file=sys.stderr)
    sys.exit(SKIP)


try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support import expected_conditions as EC
    from selenium.webdriver.support.ui import Select, WebDriverWait
except ImportError:
    missing("Selenium")


def find_program(names):
    for n in names:
        p = shutil.which(n)
        if p:
            return p
    return None


class Server:
    """vorn serve on a free loopback port."""

    def __init__(self, vorn):
        self.proc = subprocess.Popen([vorn, "serve", "--port", "0", "--workers", "4"],
                                     stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline()
        mark = "http://127.0.0.1:"
        if mark not in line:
            self.proc.kill()
            raise SystemExit(f"browser_test: vorn serve did not start: {line!r}")
        self.port = int(line.split(mark)[1].split("/")[0])
        self.url = f"http://127.0.0.1:{self.port}/"

    def get(self, path, params):
        with urllib.request.urlopen(self.url + path + "?" + urllib.parse.urlencode(params), timeout=30) as r:
            return json.loads(r.read())

    def stop(self):
        self.proc.terminate()
        try:
            return self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return self.proc.wait()


def fill(browser, field, text, enter=False):
    """Types text into the field with this id, replacing what it held. A
    point submitted with Enter clears the earlier point result first, so that
    a wait for the next result cannot be met by the one before it."""
    e = browser.find_element(By.ID, field)
    e.clear()
    if enter and field in ("T", "P"):
        browser.execute_script("document.getElementById('point-result').replaceChildren()")
    e.send_keys(text, *([Keys.ENTER] if enter else []))
    return e


def downloaded(path):
    """The lines of a downloaded file, once it is there (within 10 s)."""
    deadline = time.time() + 10
    while time.time() < deadline and not os.path.exists(path):
        time.sleep(0.1)
    return open(path).read().splitlines() if os.path.exists(path) else []


def text_of(browser, element_id):
    """The element's text, read in one script (the page may replace the element at any time)."""
    return browser.execute_script(
        "const e = document.getElementById(arguments[0]); return e ? e.textContent : ''", element_id)


def textbook_states(path):
    """The rows of tests/data/textbook_states.csv."""
    with open(path, newline="") as f:
        return list(csv.DictReader(line for line in f if not line.startswith("#")))


def close(a, b, rel):
    return abs(a - b) <= rel * max(abs(a), abs(b), 1e-300)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--vorn", required=True)
    ap.add_argument("--screenshot", default="")
    ap.add_argument("--narrow-screenshot", default="")
    ap.add_argument("--textbook", required=True, help="tests/data/textbook_states.csv")
    args = ap.parse_args()

    chromium = find_program(["chromium", "chromium-browser"])
    driver_path = find_program(["chromedriver"]) or ("/usr/bin/chromedriver" if os.path.exists("/usr/bin/chromedriver") else None)
    if not chromium:
        missing("Chromium")
    if not driver_path:
        missing("chromedriver")

    failures = []

    def check(ok, what):
        print(("ok    " if ok else "FAIL  ") + what)
        if not ok:
            failures.append(what)

    server = Server(args.vorn)
    try:
        run_checks(args, server, chromium, driver_path, check)
    finally:
        code = server.stop()  # also when a check ends in an exception
    check(code == 0, f"the server stops cleanly on SIGTERM (exit {code})")
    if failures:
        print(f"browser_test: {len(failures)} checks failed", file=sys.stderr)
        return 1
    return 0


def run_checks(args, server, chromium, driver_path, check):
    profile = tempfile.mkdtemp(prefix="vorn-browser-")
    downloads = os.path.join(profile, "downloads")
    os.mkdir(downloads)
    opts = webdriver.ChromeOptions()
    opts.binary_location = chromium
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", f"--user-data-dir={profile}", "--window-size=1280,1100"]:
        opts.add_argument(flag)
    if os.geteuid() == 0:
        opts.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    opts.add_experimental_option("prefs", {"download.default_directory": downloads,
                                           "download.prompt_for_download": False})
    browser = webdriver.Chrome(service=Service(executable_path=driver_path), options=opts)
    try:
        wait = WebDriverWait(browser, 30)
        browser.get(server.url)
        wait.until(lambda b: b.execute_script("return document.body.dataset.ready === 'true'"))

        # Every visible field has a label.
        unlabelled = browser.execute_script(
            "return [...document.querySelectorAll('input, select')]"
            ".filter(e => e.offsetParent !== null && e.labels.length === 0).map(e => e.id)")
        check(unlabelled == [], f"every visible field has a label (unlabelled: {unlabelled})")

        # The keyboard reaches the fields in reading order.
        browser.execute_script("document.getElementById('mixture').focus()")
        order = []
        for _ in range(9):
            order.append(browser.switch_to.active_element.get_attribute("id"))
            browser.switch_to.active_element.send_keys(Keys.TAB)
        order.append(browser.switch_to.active_element.get_attribute("id"))
        want_order = ["mixture", "routine", "T", "T-unit", "P", "P-unit", "model", "units", "basis", "calculate"]
        check(order == want_order, f"Tab moves through the form in order: {order}")

        # Air at 80 K and 1 atm, typed, submitted with Enter.
        Select(browser.find_element(By.ID, "mixture")).select_by_value("air")
        Select(browser.find_element(By.ID, "routine")).select_by_value("state")
        fill(browser, "T", "80")
        Select(browser.find_element(By.ID, "T-unit")).select_by_value("K")
        Select(browser.find_element(By.ID, "P-unit")).select_by_value("atm")
        fill(browser, "P", "1", enter=True)
        wait.until(EC.presence_of_element_located((By.CSS_SELECTOR, "#result-table tr[data-key='liquid_fraction']")))

        cli = json.loads(subprocess.run([args.vorn, "state", "--z", "air", "--T", "80", "--P", "1atm", "--json"],
                                        check=True, capture_output=True, text=True).stdout)
        for key in ["liquid_fraction", "liquid_molar_density", "vapour_enthalpy"]:
            cell = browser.find_element(By.CSS_SELECTOR, f"#result-table tr[data-key='{key}'] td.value")
            shown = float(cell.text)
            exact = float(cell.get_attribute("data-value"))
            want = cli["fields"][key]
            check(close(shown, want, 1e-6), f"{key} shown on the page {cell.text} is the command line's {want}")
            check(exact == want, f"{key} behind the page's cell is exactly the command line's value")
        liquid = cli["fields"]["liquid_fraction"]
        check(0.0 < liquid < 1.0, f"air at 80 K and 1 atm is two-phase (liquid fraction {liquid})")
        unit = browser.find_element(By.CSS_SELECTOR, "#result-table tr[data-key='liquid_molar_density'] td.unit").text
        check(unit == cli["units"]["liquid_molar_density"], f"the density's unit is shown ({unit})")
        status = browser.find_element(By.ID, "status").text
        check("status 0" in status, f"the status is shown: {status}")

        # The textbook states through the page's form with its defaults: no
        # warning shown but the table's expected ones (with their messages),
        # the saturation points by the Newton routines; the method row offers
        # both and explains the default.
        def submit_point():
            browser.execute_script("document.getElementById('point-result').replaceChildren()")
            browser.find_element(By.ID, "calculate").click()
            wait.until(lambda b: b.find_elements(By.ID, "status") or b.find_elements(By.CSS_SELECTOR, "#point-result .error"))
            return text_of(browser, "status"), bool(browser.find_elements(By.ID, "warnings"))

        Select(browser.find_element(By.ID, "mixture")).select_by_value("fractions")
        for t in textbook_states(args.textbook):
            for c in ("N2", "Ar", "O2"):
                fill(browser, "x-" + c, t[c])
            Select(browser.find_element(By.ID, "routine")).select_by_value(t["routine"])
            if t["P"]:
                Select(browser.find_element(By.ID, "P-unit")).select_by_value("Pa")
                fill(browser, "P", t["P"])
            if t["T"]:
                Select(browser.find_element(By.ID, "T-unit")).select_by_value("K")
                fill(browser, "T", t["T"])
            if t["kind"]:
                browser.find_element(By.ID, "kind-" + t["kind"]).click()
            status, warned = submit_point()
            want = {"tsat": "vorn_tsat", "psat": "vorn_psat"}.get(t["routine"], "HTVN")
            expected = [w for w in t["warnings"].split(";") if w]
            shown_text = text_of(browser, "warnings") if warned else ""
            check(status.startswith(want + " ") and "status 0" in status and warned == bool(expected)
                  and all(w in shown_text for w in expected)
                  and ("reference model" in shown_text) == bool(expected),
                  f"{t['name']} ({t['kind'] or 'state'}) on the page: {want}, warnings {expected or 'none'} "
                  f"({status[:60]}... {shown_text[:60]})")
        Select(browser.find_element(By.ID, "routine")).select_by_value("tsat")
        method = Select(browser.find_element(By.ID, "method"))
        labels = [o.text for o in method.options]
        check(method.first_selected_option.get_attribute("value") == "newton"
              and labels == ["Newton steps (vorn_tsat), default", "legacy search (TLVN)"]
              and "residual" in text_of(browser, "method-hint"),
              f"the method row offers both routines and says why Newton is the default ({labels})")
        method.select_by_value("legacy")
        status, warned = submit_point()
        check(status.startswith("TLVN ") and warned, f"the legacy method runs TLVN, with its residual warning ({status[:40]})")
        Select(browser.find_element(By.ID, "routine")).select_by_value("ph")
        check(Select(browser.find_element(By.ID, "method")).first_selected_option.get_attribute("value") == "legacy"
              and "same record" in text_of(browser, "method-hint"),
              "ph defaults to THVN and says why")
        Select(browser.find_element(By.ID, "mixture")).select_by_value("air")
        Select(browser.find_element(By.ID, "routine")).select_by_value("state")
        Select(browser.find_element(By.ID, "P-unit")).select_by_value("atm")
        fill(browser, "T", "80")
        fill(browser, "P", "1")
        submit_point()   # the earlier result cleared first: no stale table read
        wait.until(EC.presence_of_element_located((By.ID, "result-table")))
        # per phase, the transport value to trust is marked, the other is not
        marked = sorted(browser.execute_script(
            "return [...document.querySelectorAll('#result-table tr.recommended-row')].map(tr => tr.dataset.key)"))
        check(marked == ["liquid_conductivity_kt", "liquid_viscosity_kt", "vapour_conductivity_cs", "vapour_viscosity_cs"],
              f"air at 80 K: the recommended transport values are marked per phase ({marked})")

        # The fields by the command line's names; the basis, per-kilogram
        # inputs, a unit typed with its value, per cent for 79/21.
        labels = browser.execute_script(
            "return Object.fromEntries([...document.querySelectorAll('#result-table tr[data-key]')]"
            ".map(tr => [tr.dataset.key, tr.querySelector('th').firstChild.textContent]))")  # the name, not its badge
        check(labels and labels == cli["labels"] and labels["liquid_cp"] == "isobaric heat capacity cp",
              f"each field is named as the command line names it ({labels.get('liquid_cp')!r}, "
              f"{labels.get('liquid_x_n2')!r}, {labels.get('mixture_viscosity_cs')!r})")
        Select(browser.find_element(By.ID, "basis")).select_by_value("mass")
        status, _ = submit_point()
        mass = json.loads(subprocess.run([args.vorn, "state", "--z", "air", "--T", "80", "--P", "1atm", "--basis", "mass",
                                          "--json"], check=True, capture_output=True, text=True).stdout)
        cell = browser.find_element(By.CSS_SELECTOR, "#result-table tr[data-key='mixture_enthalpy'] td.value")
        unit = browser.find_element(By.CSS_SELECTOR, "#result-table tr[data-key='mixture_enthalpy'] td.unit").text
        check(float(cell.get_attribute("data-value")) == mass["fields"]["mixture_enthalpy"] and unit == "J/kg",
              f"the mass basis gives the command line's specific enthalpy ({unit})")
        Select(browser.find_element(By.ID, "basis")).select_by_value("")
        Select(browser.find_element(By.ID, "routine")).select_by_value("ph")
        fill(browser, "h", "100")
        Select(browser.find_element(By.ID, "h-unit")).select_by_value("kJ/kg")
        status, _ = submit_point()
        ph = json.loads(subprocess.run([args.vorn, "ph", "--z", "air", "--P", "1atm", "--h", "100kJ/kg", "--json"],
                                       check=True, capture_output=True, text=True).stdout)
        cell = browser.find_element(By.CSS_SELECTOR, "#result-table tr[data-key='temperature'] td.value")
        check(float(cell.get_attribute("data-value")) == ph["fields"]["temperature"],
              f"an enthalpy in kJ/kg is the command line's ({status[:50]})")
        Select(browser.find_element(By.ID, "routine")).select_by_value("state")
        fill(browser, "P", "5bra")
        status, _ = submit_point()
        message = text_of(browser, "point-result")
        check("'5bra'" in message and "5braatm" not in message, f"a unit typed with the value is not glued to the drop-down's: {message[:80]}")
        fill(browser, "P", "5 bar")
        status, _ = submit_point()
        check("P = 500000 Pa" in status, f"a value typed with its unit is read with it ({status[:70]})")
        Select(browser.find_element(By.ID, "mixture")).select_by_value("fractions")
        for c, v in (("N2", "79"), ("Ar", "0"), ("O2", "21")):
            fill(browser, "x-" + c, v)
        submit_point()
        message = text_of(browser, "point-result")
        check("79%,0%,21%" in message, f"79/21 is answered with the per-cent form: {message[:100]}")
        Select(browser.find_element(By.ID, "mixture")).select_by_value("air")
        fill(browser, "P", "1", enter=True)
        wait.until(EC.presence_of_element_located((By.ID, "result-table")))

        # The model row: the reference equations of state through the same
        # form, the command line's record exactly; the table on that model;
        # the row hidden for a routine that has one model.
        model = Select(browser.find_element(By.ID, "model"))
        check(model.first_selected_option.get_attribute("value") == "legacy", "the legacy model is the default")
        model.select_by_value("reference")
        check("own transport" in text_of(browser, "model-hint"), "the model row says which transport fields to read")
        fill(browser, "T", "90")
        status, _ = submit_point()
        ref = json.loads(subprocess.run([args.vorn, "state", "--z", "air", "--T", "90", "--P", "1atm", "--model",
                                         "reference", "--json"], check=True, capture_output=True, text=True).stdout)
        cells = browser.execute_script(
            "return Object.fromEntries([...document.querySelectorAll('#result-table tr[data-key]')]"
            ".map(tr => [tr.dataset.key, tr.querySelector('td.value').dataset.value]))")
        check(status.startswith("vorn_state ") and len(cells) > 20 and
              all((cells[k] == "") if v is None else float(cells[k]) == v
                  for k, v in ref["fields"].items() if k in cells),
              f"the reference model on the page is the command line's record ({status[:40]})")
        fill(browser, "t-T", "80:100:10")
        fill(browser, "t-P", "1bar", enter=True)
        wait.until(EC.presence_of_element_located((By.CSS_SELECTOR, "#grid-table tbody tr")))
        fields = browser.find_element(By.ID, "t-fields").get_attribute("value")
        grid = browser.execute_script(
            "return [...document.querySelectorAll('#grid-table tbody tr')]"
            ".map(tr => [...tr.querySelectorAll('td[data-value]')].map(td => td.dataset.value))")
        api_ref = server.get("api/table", {"routine": "state", "z": "air", "T": "80:100:10", "P": "1bar",
                                           "fields": fields, "units": "SI", "model": "reference"})
        api_legacy = server.get("api/table", {"routine": "state", "z": "air", "T": "80:100:10", "P": "1bar",
                                              "fields": fields, "units": "SI"})
        want_ref = [[str(r["T"]), str(r["P"])] + [str(r["fields"][k]) for k in fields.split(",")]
                    for r in api_ref["rows"]]
        want_legacy = [[str(r["T"]), str(r["P"])] + [str(r["fields"][k]) for k in fields.split(",")]
                       for r in api_legacy["rows"]]
        def numbers(rows):
            return [[float(v) for v in row] for row in rows]
        check(len(grid) == 3 and numbers(grid) == numbers(want_ref) and numbers(grid) != numbers(want_legacy),
              "the table on the reference model is the API's, not the legacy one")
        # the later table waits for its own rows, not these
        browser.execute_script("document.getElementById('table-result').replaceChildren()")
        Select(browser.find_element(By.ID, "routine")).select_by_value("tsat")
        browser.find_element(By.ID, "kind-bubble").click()
        check(not browser.find_element(By.ID, "method").is_displayed(),
              "on the reference model the legacy model's method row is hidden")
        status, _ = submit_point()
        ref = json.loads(subprocess.run([args.vorn, "tsat", "--z", "air", "--P", "1atm", "--bubble", "--model",
                                         "reference", "--json"], check=True, capture_output=True, text=True).stdout)
        cell = browser.find_element(By.CSS_SELECTOR, "#result-table tr[data-key='temperature'] td.value")
        check(status.startswith("vorn_tsat ") and float(cell.get_attribute("data-value")) == ref["fields"]["temperature"],
              f"a bubble point on the reference model is the command line's ({status[:40]})")
        Select(browser.find_element(By.ID, "routine")).select_by_value("bubble")
        check(not browser.find_element(By.ID, "model").is_displayed(), "a routine of one model hides the model row")
        Select(browser.find_element(By.ID, "routine")).select_by_value("state")
        model.select_by_value("legacy")
        fill(browser, "T", "80")
        fill(browser, "P", "1", enter=True)
        wait.until(EC.presence_of_element_located((By.ID, "result-table")))

        # The result as CSV.
        browser.find_element(By.ID, "point-csv").click()
        rows = downloaded(os.path.join(downloads, "vorn-state.csv"))
        check(rows[:1] == ["field,value,unit"], "the CSV download has its header")
        check(any(r.startswith("liquid_fraction,") and float(r.split(",")[1]) == liquid for r in rows),
              "the CSV holds the liquid fraction exactly")

        # A bad input: the server's message, and the page still works.
        fill(browser, "P", "1e5e5", enter=True)
        wait.until(EC.presence_of_element_located((By.CSS_SELECTOR, "#point-result .error")))
        message = browser.find_element(By.CSS_SELECTOR, "#point-result .error").text
        check("1e5e5" in message, f"a malformed pressure is refused with the server's message: {message}")
        fill(browser, "P", "1", enter=True)
        wait.until(EC.presence_of_element_located((By.ID, "result-table")))

        # A state the library warns about: the warning is on the page.
        fill(browser, "T", "55")
        fill(browser, "P", "2", enter=True)
        wait.until(EC.presence_of_element_located((By.ID, "warnings")))
        warning = browser.find_element(By.ID, "warnings").text
        check("impossible" in warning, f"air at 55 K and 2 atm shows the library's warning: {warning[:90]}...")
        fill(browser, "T", "80")
        fill(browser, "P", "1", enter=True)
        wait.until(lambda b: b.find_elements(By.ID, "result-table") and not b.find_elements(By.ID, "warnings"))

        # A table of isotherms: the page's cells are the API's numbers.
        fill(browser, "t-T", "70:120:10")
        fill(browser, "t-P", "1bar,5bar", enter=True)
        wait.until(EC.presence_of_element_located((By.CSS_SELECTOR, "#grid-table tbody tr")))
        cells = browser.execute_script(
            "return [...document.querySelectorAll('#grid-table tbody tr')]"
            ".map(tr => [...tr.querySelectorAll('td[data-value]')].map(td => td.dataset.value))")
        fields = browser.find_element(By.ID, "t-fields").get_attribute("value")
        api_table = server.get("api/table", {"routine": "state", "z": "air", "T": "70:120:10", "P": "1bar,5bar",
                                             "fields": fields, "units": "SI"})
        want_cells = [[str(r["T"]), str(r["P"])] + [str(r["fields"][k]) for k in fields.split(",")]
                      for r in api_table["rows"]]
        def same_numbers(a, b):
            return len(a) == len(b) and all(len(x) == len(y) and all(float(u) == float(v) for u, v in zip(x, y))
                                            for x, y in zip(a, b))
        check(len(cells) == 12 and same_numbers(cells, want_cells), f"the table's {len(cells)} rows are the API's")
        browser.find_element(By.ID, "table-csv").click()
        lines = downloaded(os.path.join(downloads, "vorn-table.csv"))
        check(len(lines) == 13 and lines[0].startswith("T [K],P [Pa],temperature [K]"),
              f"the table downloads as CSV with units in its header ({lines[:1]})")

        def drawn_against_api(kind, title_word, api_params):
            """The series drawn once the diagram titled with title_word is up, and the API's."""
            wait.until(lambda b: title_word in text_of(b, "diagram-title-text"))
            drawn = browser.execute_script(
                "return [...document.querySelectorAll('#diagram-svg g.series')]"
                ".map(g => ({title: g.dataset.title, points: JSON.parse(g.dataset.points)}))")
            api = server.get("api/diagram/" + kind, api_params)
            return drawn, [{"title": s["title"], "points": s["points"]} for s in api["series"] if s["points"]]

        # A P-h diagram: its data are the API's.
        Select(browser.find_element(By.ID, "diagram-kind")).select_by_value("ph")
        iso = fill(browser, "d-isotherms", "80,100,120")
        fill(browser, "d-points", "30", enter=True)
        drawn, want = drawn_against_api("ph", "P-h", {"z": "air", "T": "80,100,120", "points": "30", "units": "SI"})
        check(drawn == want, f"the P-h diagram's series are the API's ({len(drawn)} series)")
        notes_box = text_of(browser, "notes")
        check(notes_box.startswith("Notes") and not browser.find_elements(By.CSS_SELECTOR, "#diagram-result .warnings"),
              f"a diagram's notes are under Notes, not Warnings ({notes_box[:60]})")
        ticks = browser.execute_script(
            "return [...document.querySelectorAll('#diagram-svg text')].map(t => t.textContent)")
        check(not any("e+" in t for t in ticks), f"the P-h axis has plain tick labels ({[t for t in ticks if 'e' in t][:3]})")
        iso.clear()

        # The envelope on the reference model: its data are the API's, the
        # step is not asked for, the critical point is marked.
        Select(browser.find_element(By.ID, "diagram-kind")).select_by_value("envelope")
        Select(browser.find_element(By.ID, "d-model")).select_by_value("reference")
        check(not browser.find_element(By.ID, "d-step").is_displayed(),
              "the reference envelope asks for no temperature step")
        browser.find_element(By.ID, "draw").click()
        drawn, want = drawn_against_api("envelope", "reference equations of state",
                                        {"z": "air", "model": "reference", "units": "SI"})
        check(drawn == want, f"the reference envelope's series are the API's ({len(drawn)} series)")
        titles = [s["title"] for s in drawn]
        check(any(t.startswith("critical point") for t in titles) and
              any(t.startswith("cricondenbar") for t in titles) and
              any(t.startswith("cricondentherm") for t in titles),
              f"the critical point, cricondenbar and cricondentherm are marked ({titles})")
        Select(browser.find_element(By.ID, "d-model")).select_by_value("legacy")
        check(browser.find_element(By.ID, "d-step").is_displayed(), "the legacy envelope asks for its step again")

        # A T-x-y diagram (the P-h diagram stays until it is drawn): its data are the API's.
        Select(browser.find_element(By.ID, "diagram-kind")).select_by_value("txy")
        fill(browser, "d-points", "21", enter=True)
        drawn, want = drawn_against_api("txy", "Nitrogen", {"P": "1atm", "ar": "0", "points": "21", "units": "SI"})
        check(drawn == want, f"the drawn series are the API's ({len(drawn)} series, "
                             f"{sum(len(s['points']) for s in drawn)} points)")
        check(len(drawn) == 2 and all(len(s["points"]) == 21 for s in drawn), "bubble and dew lines of 21 points")

        # Hover over a point: its values are read out.
        marks = browser.find_elements(By.CSS_SELECTOR, "#diagram-svg g.series circle")
        ActionChains(browser).move_to_element(marks[10]).perform()
        wait.until(lambda b: b.find_element(By.ID, "plot-readout").get_attribute("data-x"))
        readout = browser.find_element(By.ID, "plot-readout")
        x, y = float(readout.get_attribute("data-x")), float(readout.get_attribute("data-y"))
        all_points = [tuple(q) for s in want for q in s["points"]]
        check((x, y) in all_points, f"hover reads out a point of the data: {readout.text}")
        check("temperature T =" in readout.text, "the readout names the axis and its unit")

        # Without a mouse: focus the diagram, move with the arrow keys.
        svg = browser.find_element(By.ID, "diagram-svg")
        browser.execute_script("arguments[0].focus()", svg)
        svg.send_keys(Keys.HOME)
        first = readout.get_attribute("data-x")
        svg.send_keys(Keys.ARROW_RIGHT)
        second = readout.get_attribute("data-x")
        check(first != second, f"the arrow keys move along the line ({first} -> {second})")

        if args.screenshot:
            browser.execute_script("document.getElementById('diagram-svg').focus()")
            ActionChains(browser).move_to_element(marks[30]).perform()
            height = browser.execute_script("return document.documentElement.scrollHeight")
            browser.set_window_size(1280, max(900, min(height + 40, 1800)))
            browser.save_screenshot(args.screenshot)
            print(f"screenshot: {args.screenshot}")

        # A narrow screen: nothing to scroll sideways.
        browser.set_window_size(400, 900)
        time.sleep(0.3)
        overflow = browser.execute_script("return document.documentElement.scrollWidth - window.innerWidth")
        check(overflow <= 1, f"at 400 px wide the page needs no sideways scrolling (overflow {overflow} px)")
        if args.narrow_screenshot:
            browser.save_screenshot(args.narrow_screenshot)
    finally:
        browser.quit()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
