// The page of `vorn serve`: forms that call the JSON API (the command line's
// own --json output), a result table, and diagrams drawn as SVG.
"use strict";

const INPUTS = {
  state: ["T", "P"], ph: ["P", "h"], ps: ["P", "s"], tsat: ["P", "L"], psat: ["T", "L"],
  bubble: ["P"], dew: ["P"], pq: ["P", "q"], tq: ["T", "q"],
};
// The routines with two methods: the default of each, the routine each
// method runs and why the default is the default.
const METHODS = {
  tsat: { default: "newton", newton: "vorn_tsat", legacy: "TLVN",
    why: "Newton steps find the model's own saturation point; TLVN's search stops on its residual, " +
         "and its incipient phase then needs normalising" },
  psat: { default: "newton", newton: "vorn_psat", legacy: "PLVN",
    why: "Newton steps find the model's own saturation point; PLVN's search stops on its residual, " +
         "and its incipient phase then needs normalising" },
  ph: { default: "legacy", newton: "vorn_ph", legacy: "THVN",
    why: "THVN ends on the flash's state, so a state at the temperature found gives the same record; " +
         "vorn_ph finds the model's own two-phase state, about 10 mK apart on air" },
  ps: { default: "legacy", newton: "vorn_ps", legacy: "TSVN",
    why: "TSVN ends on the flash's state, so a state at the temperature found gives the same record; " +
         "vorn_ps finds the model's own two-phase state, about 10 mK apart on air" },
};
// The routines that take a model, and what each model's record holds.
const MODEL_ROUTINES = ["state", "tsat", "psat", "ph", "ps", "pq", "tq"];
const MODEL_HINTS = {
  legacy: "the library's own equation of state and K-value model, bit for bit the results stored by earlier versions",
  reference: "the reference multiparameter equations of state and their mixture model (its own equilibrium: " +
             "the method row is the legacy model's); the corresponding-states " +
             "viscosity and conductivity are its own transport (read those), the kinetic-theory ones the legacy " +
             "method at its state; h and s have their own zero",
};
const GROUPS = [
  ["liquid_", "Liquid"], ["vapour_", "Vapour"], ["mixture_", "Mixture"],
];
const SVG_NS = "http://www.w3.org/2000/svg";
// The table's lists of values, one field per input (shown for the routine's inputs).
const TABLE_INPUTS = [
  ["T", "Temperatures", "70:120:5"], ["P", "Pressures", "1bar,5bar"], ["h", "Enthalpies", "-2000:6000:1000"],
  ["s", "Entropies", "-60:0:10"], ["q", "Vapour fractions", "0:1:0.25"],
];

const $ = (id) => document.getElementById(id);

function el(tag, attrs, text) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs || {})) e.setAttribute(k, v);
  if (text !== undefined) e.textContent = text;
  return e;
}

function svg(tag, attrs, text) {
  const e = document.createElementNS(SVG_NS, tag);
  for (const [k, v] of Object.entries(attrs || {})) e.setAttribute(k, v);
  if (text !== undefined) e.textContent = text;
  return e;
}

// A number shown with 7 significant digits, as the command line's table does.
function shown(v, digits = 7) {
  if (v === null || v === undefined) return "—";
  if (v === 0) return "0";
  const a = Math.abs(v);
  if (a >= 1e-4 && a < 1e7) return String(Number(v.toPrecision(digits)));
  return v.toExponential(digits - 1).replace(/\.?0+e/, "e");
}

function humanize(key) {
  return key.replace(/_/g, " ").replace(/\bcp\b/, "cp").replace(/\bcv\b/, "cv");
}

// The composition as the CLI's --z takes it.
function composition() {
  const m = $("mixture").value;
  if (m !== "fractions") return m;
  return ["x-N2", "x-Ar", "x-O2"].map((id) => $(id).value.trim() || "0").join(",");
}

// A plain number typed: its unit from the drop-down. A value typed with its
// own unit ("5 bar", "-190C", or a mistyped "5bra") goes as typed, so the
// server reads (or names) what was typed.
const PLAIN_NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
function quantity(id) {
  const input = $(id);
  const v = input.value.trim();
  input.setAttribute("aria-invalid", v === "" ? "true" : "false");
  if (v === "") throw new Error(`give a value for ${input.labels[0].textContent}`);
  const unit = $(id + "-unit");
  return unit && PLAIN_NUMBER.test(v) ? v + " " + unit.value : v;
}

// The method row for the routine: its two choices named by the routine each
// runs, the default chosen when the routine changes, and why it is the default.
let methodFor = null;
function showMethod(routine) {
  const m = METHODS[routine];
  if (!m) return;
  const select = $("method");
  for (const option of select.options) {
    const name = option.value === "newton" ? `Newton steps (${m.newton})` : `legacy search (${m.legacy})`;
    option.textContent = name + (option.value === m.default ? ", default" : "");
  }
  if (methodFor !== routine) select.value = m.default;
  methodFor = routine;
  $("method-hint").textContent = `default ${m.default === "newton" ? m.newton : m.legacy}: ${m.why}`;
}

// Whether the routine runs on the reference model as the form stands.
function onReference(routine) {
  return MODEL_ROUTINES.includes(routine) && $("model").value === "reference";
}

function showInputs() {
  const routine = $("routine").value;
  const need = INPUTS[routine];
  for (const row of document.querySelectorAll("[data-input]"))
    row.hidden = row.dataset.input === "method" ? !METHODS[routine] || onReference(routine)
      : row.dataset.input === "model" ? !MODEL_ROUTINES.includes(routine)
      : !need.includes(row.dataset.input);
  showMethod(routine);
  $("model-hint").textContent = MODEL_HINTS[$("model").value];
  $("fractions").hidden = $("mixture").value !== "fractions";
  const kind = $("diagram-kind").value;
  for (const row of document.querySelectorAll("[data-diagram]"))
    row.hidden = !row.dataset.diagram.split(" ").includes(kind);
  if (kind === "envelope") $("d-step-row").hidden = $("d-model").value === "reference";
  for (const row of document.querySelectorAll("[data-table]"))
    row.hidden = !need.includes(row.dataset.table);
}

async function callApi(path, params) {
  const reply = await fetch(path + "?" + params.toString(), { headers: { Accept: "application/json" } });
  let body;
  try {
    body = await reply.json();
  } catch (e) {
    throw new Error(`the server answered ${reply.status} without JSON`);
  }
  if (!reply.ok) throw new Error(body.message || `HTTP ${reply.status}`);
  let notes = [];
  const header = reply.headers.get("X-Vorn-Notes");
  if (header) {
    try { notes = JSON.parse(header).split("\n").filter((s) => s); } catch (e) { notes = [header]; }
    // "vorn state: warning: ..." as the command line says it; the page needs no prefix.
    notes = notes.map((n) => n.replace(/^vorn [a-z ]+: (warning: )?/, ""));
  }
  return { body, notes };
}

function showError(box, message) {
  box.replaceChildren(el("p", { class: "error", role: "alert" }, message));
}

// A diagram's notes (where its lines end, what is left out): information, not warnings.
function notesList(notes) {
  if (!notes.length) return null;
  const box = el("div", { class: "notes", id: "notes", role: "status" });
  box.append(el("strong", {}, "Notes"));
  const ul = el("ul");
  for (const t of notes) ul.append(el("li", {}, t));
  box.append(ul);
  return box;
}

// Warnings: the command's notes and the record's warnings, when the JSON has them.
function warningList(notes, json) {
  const items = [...notes];
  const w = json.warnings;
  if (Array.isArray(w) && notes.length) {
    // The notes hold the warnings' messages.
  } else if (Array.isArray(w)) {
    for (const x of w) items.push(typeof x === "string" ? x : (x.message || x.name || JSON.stringify(x)));
  } else if (w && typeof w === "object") {
    for (const [k, v] of Object.entries(w)) items.push(`${k}: ${typeof v === "string" ? v : JSON.stringify(v)}`);
  }
  if (!items.length) return null;
  const box = el("div", { class: "warnings", id: "warnings", role: "status" });
  box.append(el("strong", {}, "Warnings"));
  const ul = el("ul");
  for (const t of items) ul.append(el("li", {}, t));
  box.append(ul);
  return box;
}

let pointRows = null;  // [field, value, unit] of the last result, for the CSV

function renderPoint(json, notes) {
  const box = $("point-result");
  const c = json.composition;
  const name = c.name ? `${c.name} ` : "";
  const units = json.input_units || {};
  const inputs = Object.entries(json.inputs)
    .map(([k, v]) => `${k} = ${v}${units[k] && units[k] !== "1" ? " " + units[k] : ""}`).join(", ");
  const parts = [
    el("p", { class: "status", id: "status" },
      `${json.routine} of ${name}(N2 ${c.N2}, Ar ${c.Ar}, O2 ${c.O2}) at ${inputs} — status ${json.status}: ${json.status_message}`),
  ];
  const w = warningList(notes, json);
  if (w) parts.push(w);

  const table = el("table", { id: "result-table" });
  table.append(el("caption", { class: "hint" }, `units: ${json.unit_system}`));
  const head = el("thead");
  const hr = el("tr");
  for (const t of ["Property", "Value", "Unit"]) hr.append(el("th", { scope: "col" }, t));
  head.append(hr);
  table.append(head);
  const body = el("tbody");
  const keys = Object.keys(json.fields);
  // per phase, the transport value the validation report recommends
  const recommended = new Set(Object.values(json.recommended_transport || {}));
  const groupOf = (k) => (GROUPS.find(([p]) => k.startsWith(p)) || ["", "State"])[1];
  pointRows = [];
  for (const g of ["State", "Liquid", "Vapour", "Mixture"]) {
    const mine = keys.filter((k) => groupOf(k) === g);
    if (!mine.length) continue;
    const gr = el("tr", { class: "group" });
    gr.append(el("th", { colspan: "3", scope: "rowgroup" }, g));
    body.append(gr);
    for (const k of mine) {
      const v = json.fields[k];
      const unit = json.units[k] || "";
      const tr = el("tr", { "data-key": k });
      const th = el("th", { scope: "row" }, (json.labels && json.labels[k]) || humanize(k));
      if (recommended.has(k)) {
        th.append(" ");
        th.append(el("span", { class: "recommended", title: k.endsWith("_cs") && g === "Liquid"
          ? "on the reference model: its own transport, in the corresponding-states fields"
          : g === "Liquid"
          ? "the liquid's better transport method in the validation report: kinetic theory"
          : "the vapour's better transport method in the validation report: corresponding states" }, "recommended"));
        tr.classList.add("recommended-row");
      }
      tr.append(th);
      tr.append(el("td", { class: "value", "data-value": v === null ? "" : String(v) }, shown(v)));
      tr.append(el("td", { class: "unit" }, unit === "1" ? "" : unit));
      body.append(tr);
      pointRows.push([k, v === null ? "" : String(v), unit]);
    }
  }
  table.append(body);
  const wrap = el("div", { class: "table-wrap" });
  wrap.append(table);
  parts.push(wrap);
  box.replaceChildren(...parts);
  $("point-csv").disabled = false;
}

function csvCell(s) {
  s = String(s);
  if (/^[=+\-@\t\r]/.test(s) && isNaN(Number(s))) s = "'" + s;
  return /[",\r\n]/.test(s) ? '"' + s.replace(/"/g, '""') + '"' : s;
}

function download(name, rows) {
  const text = rows.map((r) => r.map(csvCell).join(",")).join("\r\n") + "\r\n";
  const a = el("a", { href: URL.createObjectURL(new Blob([text], { type: "text/csv" })), download: name });
  document.body.append(a);
  a.click();
  setTimeout(() => { URL.revokeObjectURL(a.href); a.remove(); }, 0);
}

// The routine's inputs as the API takes them; `prefix` picks the fields
// ("" for the state form, "t-" for the table's lists of values).
function routineParams(params, routine, prefix) {
  params.set("z", composition());
  for (const q of INPUTS[routine]) {
    if (q === "L") params.set(document.querySelector("input[name=kind]:checked").value, "");
    else params.set(q, quantity(prefix + q));
  }
  // the reference model runs its own equilibrium, by Newton steps
  if (METHODS[routine]) params.set("method", onReference(routine) ? "newton" : $("method").value);
  if (MODEL_ROUTINES.includes(routine)) params.set("model", $("model").value);
}

// One form's round trip: the parameters (an input error is shown at once),
// the call, then render(body, notes) or the server's message in the box.
async function submitForm(ev, { box, path, fill, render, csv, busy, takesBasis = true }) {
  ev.preventDefault();
  const params = new URLSearchParams();
  try {
    fill(params);
    params.set("units", $("units").value);
    if ($("basis").value && takesBasis) params.set("basis", $("basis").value);
  } catch (e) {
    showError(box, e.message);
    return;
  }
  box.setAttribute("aria-busy", "true");
  if (busy) busy.disabled = true;
  try {
    const { body, notes } = await callApi(path(), params);
    render(body, notes);
  } catch (e) {
    showError(box, e.message);
    $(csv).disabled = true;
    return false;
  } finally {
    box.removeAttribute("aria-busy");
    if (busy) busy.disabled = false;
  }
  return true;
}

function submitPoint(ev) {
  return submitForm(ev, {
    box: $("point-result"), csv: "point-csv",
    path: () => "api/" + $("routine").value,
    fill: (params) => routineParams(params, $("routine").value, ""),
    render: renderPoint,
  });
}

// ---- diagrams ----

function niceTicks(lo, hi, count) {
  if (!(hi > lo)) { hi = lo + 1; lo -= 1; }
  const raw = (hi - lo) / count;
  const mag = Math.pow(10, Math.floor(Math.log10(raw)));
  const step = [1, 2, 2.5, 5, 10].map((f) => f * mag).find((s) => s >= raw);
  const ticks = [];
  for (let t = Math.ceil(lo / step) * step; t <= hi + step * 1e-9; t += step) ticks.push(Number(t.toPrecision(12)));
  return ticks;
}

function logTicks(lo, hi) {
  const ticks = [];
  for (let e = Math.floor(Math.log10(lo)); e <= Math.ceil(Math.log10(hi)); ++e)
    for (const m of [1, 2, 5]) {
      const t = m * Math.pow(10, e);
      if (t >= lo && t <= hi) ticks.push(t);
    }
  return ticks;
}

// gnuplot's enhanced text (x_{N2}) as SVG text with a subscript.
function richText(node, text) {
  const re = /_\{([^}]*)\}/g;
  let last = 0;
  for (let m; (m = re.exec(text));) {
    node.append(document.createTextNode(text.slice(last, m.index)));
    node.append(svg("tspan", { "baseline-shift": "sub", "font-size": "80%" }, m[1]));
    last = re.lastIndex;
  }
  node.append(document.createTextNode(text.slice(last)));
  return node;
}

function plainText(text) { return text.replace(/_\{([^}]*)\}/g, "$1"); }

let diagram = null;  // {json, points: [{s, i, x, y, px, py}], cursor}

function drawDiagram(json, notes) {
  const W = 760, H = 470, L = 78, R = 20, T = 40, B = 58;
  const all = json.series.flatMap((s) => s.points);
  const box = $("diagram-result");
  const parts = [el("p", { class: "status", id: "diagram-title-text" }, plainText(json.title))];
  const w = notesList(notes);
  if (w) parts.push(w);
  box.replaceChildren(...parts);
  if (!all.length) {
    showError(box, "nothing to draw: no point of the diagram converged");
    $("plot").hidden = true;
    return;
  }
  const xs = all.map((p) => p[0]), ys = all.map((p) => p[1]);
  let x0 = Math.min(...xs), x1 = Math.max(...xs), y0 = Math.min(...ys), y1 = Math.max(...ys);
  const logy = json.logy && y0 > 0;
  const xt = niceTicks(x0, x1, 8);
  x0 = Math.min(x0, xt[0]); x1 = Math.max(x1, xt[xt.length - 1]);
  let yt;
  if (logy && Array.isArray(json.yrange)) {
    [y0, y1] = json.yrange;  // the diagram's own range: no axis below or above its lines
    yt = logTicks(y0, y1);
  } else if (logy) {
    y0 = Math.pow(10, Math.floor(Math.log10(y0) * 4) / 4);
    y1 = Math.pow(10, Math.ceil(Math.log10(y1) * 4) / 4);
    yt = logTicks(y0, y1);
  } else {
    yt = niceTicks(y0, y1, 7);
    y0 = Math.min(y0, yt[0]); y1 = Math.max(y1, yt[yt.length - 1]);
  }
  const fy = (v) => (logy ? Math.log10(v) : v);
  const X = (v) => L + ((v - x0) / (x1 - x0 || 1)) * (W - L - R);
  const Y = (v) => H - B - ((fy(v) - fy(y0)) / (fy(y1) - fy(y0) || 1)) * (H - T - B);

  const root = svg("svg", {
    viewBox: `0 0 ${W} ${H}`, role: "img", tabindex: "0", id: "diagram-svg",
    "aria-label": plainText(json.title) + ". Arrow keys move along the lines.",
  });
  root.append(svg("rect", { x: L, y: T, width: W - L - R, height: H - T - B, fill: "#fff", stroke: "#888" }));
  const grid = svg("g", { stroke: "#e3e6ea", "font-size": "12", fill: "#333" });
  for (const t of xt) {
    grid.append(svg("line", { x1: X(t), x2: X(t), y1: T, y2: H - B }));
    grid.append(svg("text", { x: X(t), y: H - B + 16, "text-anchor": "middle", stroke: "none" }, shown(t, 6)));
  }
  for (const t of yt) {
    grid.append(svg("line", { x1: L, x2: W - R, y1: Y(t), y2: Y(t) }));
    grid.append(svg("text", { x: L - 6, y: Y(t) + 4, "text-anchor": "end", stroke: "none" }, shown(t, 6)));
  }
  root.append(grid);
  root.append(richText(svg("text", { x: (L + W - R) / 2, y: H - 14, "text-anchor": "middle", "font-size": "13" }), json.xlabel));
  root.append(richText(svg("text", {
    x: 16, y: (T + H - B) / 2, "text-anchor": "middle", "font-size": "13",
    transform: `rotate(-90 16 ${(T + H - B) / 2})`,
  }), json.ylabel));

  const points = [];
  const legend = el("ul", { class: "legend" });
  json.series.forEach((s, si) => {
    if (!s.points.length) return;
    const g = svg("g", { class: "series", "data-title": s.title, "data-points": JSON.stringify(s.points) });
    const line = s.style !== "points";
    const marks = s.style === "points" || s.style === "linespoints";
    if (line) {
      const d = s.points.map((p, i) => `${i ? "L" : "M"}${X(p[0]).toFixed(2)},${Y(p[1]).toFixed(2)}`).join("");
      g.append(svg("path", {
        d, fill: "none", stroke: s.colour, "stroke-width": "2",
        "stroke-dasharray": s.style === "dashed" ? "6 4" : "none",
      }));
    }
    s.points.forEach((p, i) => {
      points.push({ s: si, i, x: p[0], y: p[1], px: X(p[0]), py: Y(p[1]) });
      if (marks) g.append(svg("circle", { cx: X(p[0]), cy: Y(p[1]), r: s.style === "points" ? 4 : 2.5, fill: s.colour }));
    });
    root.append(g);
    if (s.title) {
      const li = el("li");
      li.style.setProperty("--swatch", s.colour);  // through the CSSOM: no inline style for the CSP to refuse
      li.textContent = plainText(s.title);
      legend.append(li);
    }
  });
  const cursor = svg("circle", { r: 6, fill: "none", stroke: "#000", "stroke-width": "2", visibility: "hidden", id: "plot-cursor" });
  root.append(cursor);

  diagram = { json, points, cursor, current: -1 };
  root.addEventListener("mousemove", (ev) => {
    const r = root.getBoundingClientRect();
    const mx = ((ev.clientX - r.left) / r.width) * W, my = ((ev.clientY - r.top) / r.height) * H;
    let best = -1, bd = Infinity;
    points.forEach((p, k) => {
      const d = (p.px - mx) ** 2 + (p.py - my) ** 2;
      if (d < bd) { bd = d; best = k; }
    });
    if (best >= 0 && bd < 40 * 40) select(best);
  });
  root.addEventListener("keydown", (ev) => {
    if (!points.length) return;
    let k = diagram.current < 0 ? 0 : diagram.current;
    const p = points[k];
    if (ev.key === "ArrowRight") k = Math.min(points.length - 1, k + 1);
    else if (ev.key === "ArrowLeft") k = Math.max(0, k - 1);
    else if (ev.key === "ArrowUp" || ev.key === "ArrowDown") {
      // The nearest point of the next (previous) series.
      const order = [...new Set(points.map((q) => q.s))];
      const at = order.indexOf(p.s) + (ev.key === "ArrowUp" ? 1 : -1);
      const s = order[(at + order.length) % order.length];
      let bd = Infinity;
      points.forEach((q, j) => { if (q.s === s && Math.abs(q.px - p.px) < bd) { bd = Math.abs(q.px - p.px); k = j; } });
    } else if (ev.key === "Home") k = 0;
    else if (ev.key === "End") k = points.length - 1;
    else return;
    ev.preventDefault();
    select(k);
  });
  root.addEventListener("focus", () => { if (diagram.current < 0) select(0); });

  const area = $("plot-area");
  area.replaceChildren(root, legend);
  $("plot").hidden = false;
  $("diagram-csv").disabled = false;
}

function select(k) {
  const p = diagram.points[k];
  diagram.current = k;
  diagram.cursor.setAttribute("cx", p.px);
  diagram.cursor.setAttribute("cy", p.py);
  diagram.cursor.setAttribute("visibility", "visible");
  const s = diagram.json.series[p.s];
  const axis = (label) => plainText(label).replace(/^(.*?) \/ (.*)$/, "$1 = %v $2");
  const text = `${plainText(s.title) || "point"}: ` +
    axis(diagram.json.xlabel).replace("%v", shown(p.x)) + ", " + axis(diagram.json.ylabel).replace("%v", shown(p.y));
  $("plot-readout").textContent = text.includes("%v") ? `${s.title}: x = ${shown(p.x)}, y = ${shown(p.y)}` : text;
  $("plot-readout").dataset.x = String(p.x);
  $("plot-readout").dataset.y = String(p.y);
}

function submitDiagram(ev) {
  const kind = $("diagram-kind").value;
  return submitForm(ev, {
    box: $("diagram-result"), csv: "diagram-csv", busy: $("draw"),
    path: () => "api/diagram/" + kind,
    takesBasis: ["th", "ph", "ts"].includes(kind),
    fill: (params) => {
      if (kind !== "txy") params.set("z", composition());
      if (kind === "txy" || kind === "th") params.set("P", quantity("d-P"));
      if (kind === "txy") params.set("ar", quantity("d-ar"));
      if (kind === "ph" && $("d-isotherms").value.trim()) params.set("T", $("d-isotherms").value.trim());
      if (kind === "ts" && $("d-isobars").value.trim()) params.set("P", $("d-isobars").value.trim());
      if (kind !== "envelope" && $("d-points").value.trim()) params.set("points", $("d-points").value.trim());
      // the reference model traces its own line: no temperature step
      if (kind === "envelope" && $("d-model").value === "reference") params.set("model", "reference");
      else if (kind === "envelope") params.set("step", quantity("d-step"));
    },
    render: drawDiagram,
  }).then((ok) => { if (ok === false) $("plot").hidden = true; });
}

function diagramCsv() {
  const j = diagram.json;
  const rows = [["series", plainText(j.xlabel), plainText(j.ylabel)]];
  for (const s of j.series) for (const p of s.points) rows.push([plainText(s.title), String(p[0]), String(p[1])]);
  download(`${j.diagram}.csv`, rows);
}

// ---- tables ----

let gridRows = null;  // header and rows of the last table, for the CSV

function renderTable(json, notes) {
  const box = $("table-result");
  const parts = [el("p", { class: "status", id: "table-status" },
    `${json.routine}: ${json.rows.length} rows, units ${json.unit_system}, ${json.basis} basis`)];
  const w = warningList(notes, json);
  if (w) parts.push(w);
  const first = json.rows[0] || { fields: {} };
  const inputs = Object.keys(first).filter((k) => !["status", "ok", "flags", "fields"].includes(k));
  const fields = Object.keys(first.fields || {});
  const table = el("table", { id: "grid-table" });
  const head = el("thead");
  const hr = el("tr");
  const header = [];
  for (const k of [...inputs, ...fields]) {
    const unit = json.units[k];
    const group = (GROUPS.find(([p]) => k.startsWith(p)) || ["", ""])[1];
    const label = json.labels && json.labels[k] ? (group ? group.toLowerCase() + " " : "") + json.labels[k] : humanize(k);
    const th = el("th", { scope: "col" }, label);
    if (unit && unit !== "1") { th.append(el("br")); th.append(el("span", { class: "hint" }, unit)); }
    hr.append(th);
    header.push(unit && unit !== "1" ? `${k} [${unit}]` : k);
  }
  hr.append(el("th", { scope: "col" }, "flags"));
  header.push("flags");
  head.append(hr);
  table.append(head);
  const body = el("tbody");
  gridRows = [header];
  for (const row of json.rows) {
    const tr = el("tr");
    const cells = [];
    for (const k of inputs) { tr.append(el("td", { "data-value": String(row[k]) }, shown(row[k]))); cells.push(String(row[k])); }
    for (const k of fields) {
      const v = row.fields ? row.fields[k] : null;
      tr.append(el("td", { "data-value": v === null || v === undefined ? "" : String(v) }, shown(v)));
      cells.push(v === null || v === undefined ? "" : String(v));
    }
    const flags = (row.flags || []).join("; ") || (row.ok ? "" : `failed: status ${row.status}`);
    tr.append(el("td", { class: "flags" }, flags));
    cells.push(flags);
    body.append(tr);
    gridRows.push(cells);
  }
  table.append(body);
  const wrap = el("div", { class: "table-wrap" });
  wrap.append(table);
  parts.push(wrap);
  box.replaceChildren(...parts);
  $("table-csv").disabled = false;
}

function submitTable(ev) {
  return submitForm(ev, {
    box: $("table-result"), csv: "table-csv",
    path: () => "api/table",
    fill: (params) => {
      params.set("routine", $("routine").value);
      routineParams(params, $("routine").value, "t-");
      if ($("t-fields").value.trim()) params.set("fields", $("t-fields").value.trim());
    },
    render: renderTable,
  });
}

document.addEventListener("DOMContentLoaded", () => {
  for (const [q, label, value] of TABLE_INPUTS) {
    const row = el("div", { class: "row", "data-table": q });
    row.append(el("label", { for: "t-" + q }, label), el("input", { id: "t-" + q, value, size: "22" }));
    $("table-inputs").append(row);
  }
  for (const id of ["routine", "mixture", "diagram-kind", "model"]) $(id).addEventListener("change", showInputs);
  showInputs();
  $("point-form").addEventListener("submit", submitPoint);
  $("diagram-form").addEventListener("submit", submitDiagram);
  $("d-model").addEventListener("change", showInputs);
  $("table-form").addEventListener("submit", submitTable);
  $("table-csv").addEventListener("click", () => gridRows && download("vorn-table.csv", gridRows));
  $("point-csv").addEventListener("click", () => pointRows && download("vorn-" + $("routine").value + ".csv",
    [["field", "value", "unit"], ...pointRows]));
  $("diagram-csv").addEventListener("click", () => diagram && diagramCsv());
  document.body.dataset.ready = "true";
});
