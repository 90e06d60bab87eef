#!/usr/bin/env python3
"""Runs one scenario of the GUI probe program and checks what it reports.

usage: gui_test.py PROBE SCENARIO

Each run gets its own folders (LOCALAPPDATA, XDG_RUNTIME_DIR, XDG data and config, HOME) and,
where needed, local HTTP(S) servers with certificates made for the run. Exit code 77 skips the
test when no X display is available.
"""

import http.server
import json
import os
import re
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading
import time

from procesos import terminar_hogar

PROBE = os.path.abspath(sys.argv[1])
SCENARIO = sys.argv[2]


class Failure(Exception):
    pass


def expect(condition, message, *context):
    if not condition:
        raise Failure("\n".join([message] + [str(c) for c in context]))


def results(stdout):
    # Lines end at "\n" alone: a page's text may hold other line breaks.
    return [json.loads(line[len("RESULT "):]) for line in stdout.split("\n")
            if line.startswith("RESULT ")]


class Sandbox:
    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="tela-gui-")
        self.dirs = {}
        for name in ("local", "runtime", "data", "config", "desktop", "home", "bin", "cwd"):
            path = os.path.join(self.root, name)
            os.makedirs(path, mode=0o700)
            self.dirs[name] = path
        # Opening a URL must never start a real browser here: the default browser of this
        # desktop only records it.
        self.opened = os.path.join(self.root, "browser.log")
        fake = os.path.join(self.dirs["bin"], "browser")
        with open(fake, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' % self.opened)
        os.chmod(fake, 0o700)
        os.makedirs(os.path.join(self.dirs["data"], "applications"))
        with open(os.path.join(self.dirs["data"], "applications", "browser.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Browser\nExec=%s %%u\n"
                    "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n" % fake)
        # The desktop's defaults, below the user's own mimeapps.list.
        with open(os.path.join(self.dirs["desktop"], "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\nx-scheme-handler/http=browser.desktop\n"
                    "x-scheme-handler/https=browser.desktop\n")

    def env(self, scenario, **extra):
        env = dict(os.environ)
        env.update({
            "TELA_PROBE": scenario,
            "LOCALAPPDATA": self.dirs["local"],
            "XDG_RUNTIME_DIR": self.dirs["runtime"],
            "XDG_DATA_HOME": self.dirs["data"],
            "XDG_CONFIG_HOME": self.dirs["config"],
            "XDG_CONFIG_DIRS": self.dirs["desktop"],
            "HOME": self.dirs["home"],
            "PATH": self.dirs["bin"] + os.pathsep + os.environ.get("PATH", ""),
        })
        env.update({k: str(v) for k, v in extra.items()})
        return env

    def run(self, scenario, args=(), timeout=30, cwd=None, **extra):
        p = subprocess.run([PROBE, *args], env=self.env(scenario, **extra), cwd=cwd,
                           capture_output=True, text=True, timeout=timeout)
        return p.returncode, results(p.stdout), p.stdout, p.stderr

    def start(self, scenario, args=(), cwd=None, **extra):
        return subprocess.Popen([PROBE, *args], env=self.env(scenario, **extra), cwd=cwd,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def close(self):
        # Whatever a run left (a probe that started itself again, the web engine's helpers still
        # writing their caches) ends before its folders go.
        terminar_hogar(self.dirs["local"])
        shutil.rmtree(self.root, ignore_errors=True)


class Server:
    """A local HTTP(S) server with fixed routes that records every request."""

    def __init__(self, routes, context=None):
        self.routes = routes
        self.requests = []
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server.requests.append({"path": self.path, "headers": dict(self.headers)})
                path = self.path.split("?")[0]
                status, headers, body = server.routes.get(path, (404, {}, "not found"))
                self.send_response(status)
                for k, v in headers.items():
                    self.send_header(k, v)
                data = body.encode()
                self.send_header("Content-Type", headers.get("Content-Type", "text/html"))
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        if context:
            self.httpd.socket = context.wrap_socket(self.httpd.socket, server_side=True)
        scheme = "https" if context else "http"
        self.url = "%s://127.0.0.1:%d" % (scheme, self.httpd.server_address[1])
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def paths(self):
        return [r["path"] for r in self.requests if r["path"] != "/favicon.ico"]

    def close(self):
        self.httpd.shutdown()


def page(script, body=""):
    return (200, {}, "<!doctype html><html><body>%s<script>%s</script></body></html>"
            % (body, script))


def certificates(folder):
    """A test authority with a server certificate for 127.0.0.1, and a second, unrelated one."""
    def openssl(*args):
        subprocess.run(["openssl", *args], cwd=folder, check=True, capture_output=True)

    ext = os.path.join(folder, "server.ext")
    with open(ext, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n")
    for name in ("ca", "other"):
        openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                "-nodes", "-keyout", name + ".key", "-out", name + ".pem", "-days", "2",
                "-subj", "/CN=Tela test authority " + name,
                "-addext", "basicConstraints=critical,CA:TRUE",
                "-addext", "keyUsage=critical,keyCertSign,cRLSign")
        openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                "-keyout", name + "-server.key", "-out", name + "-server.csr",
                "-subj", "/CN=127.0.0.1")
        openssl("x509", "-req", "-in", name + "-server.csr", "-CA", name + ".pem",
                "-CAkey", name + ".key", "-CAcreateserial", "-out", name + "-server.pem",
                "-days", "2", "-extfile", ext)

    def context(name):
        c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        c.load_cert_chain(os.path.join(folder, name + "-server.pem"),
                          os.path.join(folder, name + "-server.key"))
        return c
    return os.path.join(folder, "ca.pem"), context("ca"), context("other")


def read_until(process, predicate, timeout=20):
    """Lines of a running probe's output until one satisfies `predicate`."""
    lines = []
    deadline = time.time() + timeout
    while time.time() < deadline:
        line = process.stdout.readline()
        if not line:
            break
        lines.append(line)
        if predicate(line):
            return lines
    raise Failure("the probe did not report in time", "".join(lines))


def finish(process, timeout=20):
    out, err = process.communicate(timeout=timeout)
    return process.returncode, out, err


# Scenarios --------------------------------------------------------------------------------------

def check_invoke(box):
    code, res, out, err = box.run("invoke")
    expect(code == 0, "exit code %d" % code, err)
    r = res[0]
    expected = {
        "frozen": True, "is_promise": True,
        "echo": {"ok": {"args": {"a": [1, "x"], "b": None}, "window": "main", "webview": "main"}},
        "echo_default": {"ok": {"args": {}, "window": "main", "webview": "main"}},
        "bare": {"err": "sin permiso", "type": "string"},
        "object": {"err": {"code": 7}, "type": "object"},
        "later": {"ok": "tarde"},
        "twice": {"ok": 1},
        "unknown": {"err": "Command unknown not found", "type": "string"},
        "refused": {"err": "Command plugin:window|minimize not allowed by ACL", "type": "string"},
        "title": {"ok": "Probe window"},
        "app_version": {"ok": "1.2.3"},
        "toolkit": {"ok": "1.0.0"},
        "granted_missing": {"err": "Command plugin:window|is_decorated not found",
                            "type": "string"},
        "plugin_refused": {"err": "Command plugin:deep-link|get_current not allowed by ACL",
                           "type": "string"},
        "exit": 0,
    }
    for key, value in expected.items():
        expect(r.get(key) == value, "%s: %r != %r" % (key, r.get(key), value))


def check_origin(box):
    frame = """
      var h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tela;
      var out = { has_internals: !!window.__TELA_INTERNALS__, has_api: !!window.__TELA__ };
      var sent = false;
      function done(v) { if (sent) return; sent = true; out.result = v; parent.postMessage(out, "*"); }
      if (h) {
        h.postMessage({ key: "0123456789abcdef", url: "tela://localhost/index.html",
                        name: "estado", args: {} })
          .then(function (r) { done({ state: "resolved", value: r === undefined ? null : r }); },
                function (e) { done({ state: "rejected" }); });
        setTimeout(function () { done({ state: "unanswered" }); }, 1500);
      } else done({ state: "no handler" });
    """
    remote = """
      async function settle(n, a) {
        try { return { ok: await window.__TELA__.core.invoke(n, a) }; } catch (e) { return { err: e }; }
      }
      (async function () {
        var out = {};
        out.estado = await settle("estado");
        out.remoto = await settle("remoto");
        out.title = await settle("plugin:window|title");
        location.href = "tela://localhost/index.html#" + encodeURIComponent(JSON.stringify(out));
      })();
    """
    server = Server({"/remote.html": page(remote), "/frame.html": page(frame)})
    try:
        code, res, out, err = box.run("origin", PROBE_SERVER=server.url)
    finally:
        server.close()
    expect(code == 0, "exit code %d" % code, out, err)
    r = res[0]
    expect(r["remote"] == {
        "estado": {"err": "Command estado not allowed by ACL"},
        "remoto": {"ok": "remoto"},
        "title": {"err": "Command plugin:window|title not allowed by ACL"},
    }, "remote page", r)
    expect(r["estado"] == {"ok": "estado"} and r["title"] == {"ok": "tela"}, "local page", r)
    # The frame may see the handler, but its message must reach no command.
    expect(r["frame"]["result"].get("value") is None, "a subframe was heard", r)
    expect(r["frame"]["has_internals"] is False and r["frame"]["has_api"] is False,
           "a subframe got the page API", r)
    expect(r["calls"] == ["remoto", "estado", "report"], "calls reaching the handler", r)


def check_task(box):
    code, res, out, err = box.run("task")
    expect(code == 0, "exit code %d" % code, err)
    r = res[0]
    expect(r["panic"]["type"] == "string", "panic answer", r)
    expect(re.fullmatch(r'task \d+ panicked with message "disco lleno en \\"C:\\\\temp\\"\\n"',
                        r["panic"]["err"]), "panic text", r["panic"]["err"])
    expect(r["again"] == {"ok": None}, "work after a panic", r)


def check_setup_error(box):
    code, res, out, err = box.run("setup_error")
    expect(code == 101, "exit code %d" % code, err)
    expect("Failed to setup app: error encountered during setup hook: base inválida" in err,
           "fatal text", err)
    expect(res == [{"setup_on_main": True, "windows": False}], "setup hook", res)


def check_exit_thread(box):
    code, res, out, err = box.run("exit_thread")
    expect(code == 7, "exit code %d" % code, err)
    expect({"run_event": "exit", "code": 7} in res, "run event", res)


def check_state_events(box):
    code, res, out, err = box.run("state_events")
    expect(code == 0, "exit code %d" % code, err)
    r = res[0]
    for key, value in {"first": True, "second": False, "kept": 1, "locked": True,
                       "locked_value": 5, "absent": True}.items():
        expect(r[key] == value, key, r)
    main = '{"from":"main","n":1}'
    expect(r["events"] == [
        {"listener": 1, "name": "ping", "payload": main, "main": True},
        {"listener": 2, "payload": main},
        {"listener": 1, "name": "ping", "payload": '["hilo"]', "main": True},
        {"listener": 2, "payload": '["hilo"]'},
    ], "events", r["events"])


def check_close_last(box):
    code, res, out, err = box.run("close_last")
    expect(code == 0, "exit code %d" % code, err)
    expect(res[0] == {"loaded": "tela://localhost/index.html"}, "page", res)
    expect({"run_event": "exit", "code": 0} in res, "run event", res)


def check_fatal_in_callback(box):
    code, res, out, err = box.run("fatal_in_callback")
    expect(code == 101, "exit code %d" % code, err)
    expect("navegación imposible" in err, "fatal report", err)


def drag_run(box, grant):
    code, res, out, err = box.run("config_window", PROBE_GRANT_DRAG="1" if grant else "0")
    expect(code == 0, "exit code %d" % code, err)
    return res[0]


def check_config_window(box):
    r = drag_run(box, True)
    sw, sh = r["screen"]
    start = [(sw - 820) // 2, (sh - 520) // 2, 820, 520]
    expect(r["start"] == start, "centred, fixed 820x520", r)
    for key, value in {"title": "Instalar Corvanil", "decorated": False, "resizable": False,
                       "maximizable": False, "maximized": False, "icon": True,
                       "data_dir": True, "url": "tela://localhost/index.html",
                       "browser_args": "--disable-features=msWebOOUI,msPdfOOUI,"
                                       "msSmartScreenProtection"}.items():
        expect(r.get(key) == value, key, r)
    moved = [start[0] + 120, start[1] + 60, 820, 520]
    expect(r["after_bar"] == moved, "a press on the drag region moves the window", r)
    expect(r["after_child"] == moved, "a press on a child of the region does not", r)
    expect(r["after_double"] == moved and not r["maximized_after_double"],
           "a double press leaves a fixed-size window as it is", r)
    expect(os.path.isdir(os.path.join(box.dirs["local"], "com.tela.probe", "webview")),
           "web view data folder")


def check_drag_refused(box):
    r = drag_run(box, False)
    expect(r["after_bar"] == r["start"], "without the grant the window stays", r)


def check_window_requests(box):
    code, res, out, err = box.run("window_requests")
    expect(code == 0, "exit code %d" % code, err)
    expect(res[1:] == [{"missing": "window not found: nope"},
                       {"from_thread": True, "absent_from_thread": True},
                       {"evaluated": "pedido", "exit": 0}], "window requests", res)


def check_user_agent(box):
    ua = ("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
          "Chrome/140.0.0.0 Safari/537.36 Edg/140.0.0.0 CorvanilEscritorio/0.6.1 "
          "CNH/0123456789abcdef0123456789abcdef CND/1")
    server = Server({
        "/ua.html": page("fetch('/echo').then(function () {"
                         " location.href = '/done?' + encodeURIComponent(navigator.userAgent); });"),
        "/echo": (200, {"Content-Type": "text/plain"}, "ok"),
    })
    try:
        code, res, out, err = box.run("user_agent", PROBE_SERVER=server.url, PROBE_UA=ua)
    finally:
        server.close()
    expect(code == 0, "exit code %d" % code, err)
    seen = [(r["path"], r["headers"].get("User-Agent")) for r in server.requests]
    expect(any(p == "/ua.html" for p, _ in seen) and any(p == "/echo" for p, _ in seen),
           "requests", seen)
    expect(all(agent == ua for _, agent in seen), "User-Agent header", seen)
    from urllib.parse import unquote
    expect(unquote(res[0]["query"]) == ua, "navigator.userAgent", res)
    expect(res[0]["window_user_agent"] == ua, "window user agent", res)


def check_navigation(box):
    server = Server({
        "/start.html": page("setTimeout(function () { location.href = '/cancel-me';"
                            " setTimeout(function () { location.href = '/redirect'; }, 500); }, 100);"),
        "/redirect": (302, {"Location": "/landed"}, ""),
        "/landed": page("", "landed"),
    })
    try:
        code, res, out, err = box.run("navigation", PROBE_SERVER=server.url)
    finally:
        server.close()
    expect(code == 0, "exit code %d" % code, err)
    base = server.url
    expect(res[0]["seen"] == [base + "/start.html", base + "/cancel-me", base + "/redirect",
                              base + "/landed"], "navigations seen", res)
    expect(server.paths() == ["/start.html", "/redirect", "/landed"], "requests made",
           server.paths())


def check_new_window(box):
    server = Server({})
    try:
        code, res, out, err = box.run("new_window", PROBE_SERVER=server.url)
    finally:
        server.close()
    expect(code == 0, "exit code %d" % code, err)
    expect({"clicked": "link"} in res and {"clicked": "button"} in res, "both were clicked", res)
    expect(res[-1] == {"toplevels": 1, "url": "tela://localhost/index.html"}, "one window", res)
    expect(server.paths() == [], "nothing was loaded", server.paths())
    expect(not os.path.exists(box.opened), "no browser was started")


# The till's page, with the frame its query names (or none, and it goes where "propia" says). With
# "pide" it has a sale open: once the user has clicked on it, it asks before it is left, and only
# then takes the frame.
TILL = """<!doctype html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%; }
iframe { position: fixed; left: 0; top: 0; width: 100%; height: 100%; border: 0; }
</style></head><body><script>
const q = new URLSearchParams(location.search);
let f = null;
function frame() {
  f = document.createElement("iframe");
  f.src = q.get("marco"); // before it is in: the page's load waits for the frame's
  document.body.appendChild(f);
}
addEventListener("message", (e) => {
  if (e.data === "tecla") f.focus();
  document.title = e.data;
});
if (q.has("marco") && !q.has("pide")) frame();
addEventListener("load", () => setTimeout(() => {
  if (q.has("propia")) location.href = q.get("propia");
  else if (q.has("pide")) document.title = "clic";
  else f.contentWindow.postMessage("ve", "*");
}, 0));
addEventListener("click", () => {
  if (!q.has("pide") || f) return;
  addEventListener("beforeunload", (e) => { e.preventDefault(); e.returnValue = ""; });
  frame();
  f.addEventListener("load", () => f.contentWindow.postMessage("ve", "*"));
});
</script></body></html>"""

# Each way a frame has to send the page elsewhere once the page says "ve"; "oculto" through a
# document of its own that sends no referrer; "clic" and "tecla" as the user acts in the frame.
FRAME = """<!doctype html><html><head><meta charset="utf-8"></head>
<body style="margin: 0; height: 100vh"><script>
const q = new URLSearchParams(location.search), a = q.get("a"), way = q.get("modo");
const ways = {
  href: () => { top.location.href = a; },
  replace: () => { top.location.replace(a); },
  open: () => { open(a, "_top"); },
  enlace: () => {
    const l = document.body.appendChild(document.createElement("a"));
    l.href = a; l.target = "_top"; l.click();
  },
  formulario: () => {
    const f = document.body.appendChild(document.createElement("form"));
    f.action = a; f.target = "_top"; f.submit();
  },
  oculto: () => {
    const blank = document.body.appendChild(document.createElement("iframe")).contentWindow;
    blank.Function("top.location.href = " + JSON.stringify(a))();
  },
};
addEventListener("message", (e) => {
  if (e.data === "alerta") alert("Sigo aquí");
  if (e.data !== "ve") return;
  if (way === "clic" || way === "tecla") {
    addEventListener(way === "clic" ? "click" : "keydown", () => { top.location.href = a; });
    parent.postMessage(way, "*");
    return;
  }
  setTimeout(() => {
    try {
      ways[way]();
    } catch (refused) {} // the engine may say no at once
    setTimeout(() => parent.postMessage("intentado", "*"), 0);
  }, 0);
});
</script></body></html>"""


def check_frames(box):
    from urllib.parse import urlencode
    till, other = Server({"/caja": (200, {}, TILL)}), Server({})
    # The other server is another origin of the page's site; by the name localhost, another site.
    site = other.url.replace("127.0.0.1", "localhost")
    try:
        cases, expected = [], []

        def case(frame, way, asked, goes=None, sale=False):
            """The page with `frame` (or, with no frame, the page itself) sending the window to
            `asked`; `goes`: where the window then goes, if it may; `sale`: the page asks before
            it is left."""
            n = len(cases)
            query = ({"marco": "%s/marco?%s" % (frame, urlencode({"modo": way, "a": asked}))}
                     if frame else {"propia": asked})
            if sale:
                query["pide"] = "1"
            page = till.url + "/caja?" + urlencode(query)
            cases.append({"page": page, "asked": asked + ("?" if way == "formulario" else ""),
                          "frame": bool(frame)})
            if goes:
                expected.append({"case": n, "left_for": goes})
                return
            if sale:  # the engine asks it before the load goes out; the answer is to leave
                expected.append({"case": n, "speaker": "", "text": LEAVE})
            expected.extend([{"case": n, "stayed_on": page, "notice": ""},
                             {"case": n, "text": "Sigo aquí",
                              "speaker": "Una página incrustada en %s dice:" % frame}])

        for server in (till, other):
            server.routes["/marco"] = (200, {}, FRAME)
        for n in range(20):
            for server in (till, other):
                server.routes["/fuera-%d" % n] = page("", "fuera")
            other.routes["/redir-%d" % n] = (302, {"Location": till.url + "/fuera-%d" % n}, "")
        fuera = lambda origin: "%s/fuera-%d" % (origin, len(cases))
        hidden = 5
        for way in ("href", "replace", "open", "enlace", "formulario", "oculto"):
            case(other.url, way, fuera(other.url))
        case(other.url, "href", "%s/redir-%d" % (other.url, len(cases)))  # to the page's origin
        case(other.url, "href", fuera(site))  # to another site
        case(site, "href", fuera(site))       # from another site
        case(other.url, "href", fuera(other.url), sale=True)
        case(None, None, fuera(other.url), goes=fuera(other.url))
        case(till.url, "href", fuera(other.url), goes=fuera(other.url))
        for way in ("clic", "tecla"):
            case(other.url, way, fuera(other.url), goes=fuera(other.url))
        code, res, out, err = box.run("frames", timeout=150, PROBE_CASES=json.dumps(cases))
    finally:
        till.close()
        other.close()
    expect(code == 0, "exit code %d" % code, out, err)
    expect(res == expected + [{"exit": 0}],
           "a frame of another origin moves the window only when the user acts in it", res)
    expect(sum(p.startswith("/caja?") for p in till.paths()) == len(cases),
           "each page stayed as it was: loaded once, by its case", till.paths())
    frame_asked = [r for r in other.requests if r["path"] == "/fuera-%d" % hidden]
    expect(frame_asked and "Referer" not in frame_asked[0]["headers"],
           "the frame that hid itself asked with no referrer", frame_asked)


def check_tls(box):
    ca, good_context, other_context = certificates(box.root)
    good = Server({"/index.html": page("location.href = '/loaded';"), "/loaded": page("", "ok")},
                  good_context)
    bad = Server({"/index.html": page("location.href = '/loaded-bad';")}, other_context)
    try:
        code, res, out, err = box.run("tls", PROBE_CA=ca, PROBE_GOOD=good.url, PROBE_BAD=bad.url)
    finally:
        good.close()
        bad.close()
    expect(code == 0, "exit code %d" % code, err)
    seen = res[0]["seen"]
    expect(good.url + "/loaded" in seen, "a server of the extra authority is trusted", seen)
    expect(bad.url + "/index.html" in seen and bad.url + "/loaded-bad" not in seen,
           "a server of another authority is not", seen)
    expect(bad.paths() == [], "no request reached the untrusted server", bad.paths())
    expect(res[0]["notice"] == "No se pudo abrir la página porque la conexión no es segura.\n"
                               "Revisa tu conexión a internet e inténtalo de nuevo.",
           "the window says so, in place of the page", res)


# Each as the page prints and as the user presses Ctrl+P.
def check_print_dialog(box):
    for key in ("0", "1"):
        code, res, out, err = box.run("print", PROBE_KIOSK="0", PROBE_PRINT_KEY=key)
        expect(code == 0, "exit code %d" % code, err)
        expect(res[-1]["toplevels"] >= 2, "the print dialog opens", key, res)


def check_print_kiosk(box):
    for key in ("0", "1"):
        code, res, out, err = box.run("print", PROBE_KIOSK="1", PROBE_PRINT_KEY=key)
        expect(code == 0, "exit code %d" % code, err)
        expect(res[-1]["toplevels"] == 1, "printing without a dialog", key, res)
        expect(res[-1]["browser_args"].endswith(" --kiosk-printing"), "browser arguments", res)


STOP = "No mostrar más mensajes de esta página"
LEAVE = "¿Quieres salir de esta página? Es posible que no se guarden los cambios que hiciste."


def dialog(text, cancel="Cancelar", entry="", stop="", speaker=""):
    return {"dialog": {"title": "Caja", "speaker": speaker, "text": text, "entry": entry,
                       "stop": stop, "ok": "Aceptar", "cancel": cancel, "modal": True,
                       "over": "Caja", "fits": True}}


def stopped_run(res, text, speaker=""):
    """The alerts `text` 0, 1, ... that open `res`, the last of which offered the box (ticked);
    what follows them. How soon each comes after the one before is the machine's: the box comes
    at the third at the earliest, and as soon as two come at once."""
    n = 0
    while res[n:n + 1] == [dialog("%s %d" % (text, n), cancel="", speaker=speaker)]:
        n += 1
    expect(n >= 2 and res[n] == dialog("%s %d" % (text, n), cancel="", speaker=speaker,
                                       stop=STOP),
           "the box from the third alert of a loop", res)
    return res[n + 1:]


def check_dialogs(box):
    code, res, out, err = box.run("dialogs")
    expect(code == 0, "exit code %d" % code, out, err)
    # How soon each comes after the one before is the machine's: only the first two surely have
    # no box (check_dialogs_stop has the box).
    for r in res[2:5]:
        r.get("dialog", {})["stop"] = ""
    expect(res == [
        dialog("¿Seguro?"), dialog("¿Seguro?"), dialog("¿Nombre?", entry="Ana"),
        dialog("¿Nombre?", entry="Ana"), dialog("Listo", cancel=""),
        {"confirm_yes": True, "confirm_no": False, "prompt_yes": "Anax", "prompt_no": None},
        {"click": True},
        dialog(LEAVE),
        {"left": True, "exit": 0},
    ], "the dialogs and their answers", res)


def check_dialogs_stop(box):
    code, res, out, err = box.run("dialogs_stop")
    expect(code == 0, "exit code %d" % code, out, err)
    expect(res[:3] == [dialog("¿Cobrar?"), dialog("Venta registrada", cancel=""),
                       {"charge": True, "click": True}],
           "a question and its answer: no box", res)
    expect(stopped_run(res[3:], "Aviso") == [
        {"returned": 20, "confirm": False, "prompt": None, "click": True},
        dialog("¿Anular venta?"),
        {"void": True},
        dialog("De nuevo", cancel=""),
        {"again": True, "exit": 0},
    ], "once stopped, the loop's dialogs and the page's are gone until the user clicks it; a "
       "new page gets them again", res)


def check_dialogs_own(box):
    code, res, out, err = box.run("dialogs_own")
    expect(code == 0, "exit code %d" % code, out, err)
    after = stopped_run(res, "Aviso")
    own = dialog('No se pudo actualizar: "uno".', cancel="")
    reports = [r for r in after if "dialog" not in r]
    expect([r for r in after if "dialog" in r] == [
        own, dialog("¿Cobrar?"), dialog("Primera falla", cancel=""),
        dialog("Segunda falla", cancel=""),
    ], "the window's alerts, over a stopped page and after its question, each once", res)
    expect(reports == [{"own": ['No se pudo actualizar: "uno".']}, {"charge": True}, {"exit": 0}],
           "the page caught none of them, and its question was answered", res)


def check_dialogs_huge(box):
    code, res, out, err = box.run("dialogs_huge")
    expect(code == 0, "exit code %d" % code, out, err)
    one_line, lines, prompt, returns, separators, marks = (r["dialog"] for r in res[:6])
    for d in (one_line, lines, prompt, marks):
        expect(len(d["text"].encode()) <= 1200 + 3 and d["text"].endswith("…"),
               "a text cut to a dialog's worth", d["text"][:80])
    expect(one_line["text"] == "x" * 1200 + "…", "one line", one_line["text"][:80])
    expect(lines["text"] == "línea corta\n" * 19 + "línea corta…", "twenty lines", lines["text"])
    expect(prompt["entry"] == "y" * 1200 + "…", "the prompt's text too", prompt["entry"][:80])
    expect(returns["text"] == "\r" * 19 + "…" and separators["text"] == "\u2028" * 19 + "…",
           "twenty lines whatever ends them", returns["text"], separators["text"])
    expect(all(r["dialog"]["fits"] for r in res[:6]), "each dialog and its button on the screen",
           [(r["dialog"]["text"][:20], r["dialog"]["fits"]) for r in res[:6]])
    expect(res[6:] == [{"answer": 1201, "exit": 0}],
           "the page gets what the field held; each button took a click", res[6:])


def with_server(box, scenario, pages, **extra):
    """Runs `scenario` with a server of `pages` of another origin than its own (PROBE_SERVER);
    what it reported, and the server's origin."""
    server = Server({path: (200, {"Content-Type": "text/html; charset=utf-8"}, text)
                     for path, text in pages.items()})
    try:
        code, res, out, err = box.run(scenario, PROBE_SERVER=server.url, **extra)
    finally:
        server.close()
    expect(code == 0, "exit code %d" % code, out, err)
    return res, server.url


def check_dialogs_frames(box):
    other = """<!doctype html><meta charset="utf-8"><body><script>
alert("Directo");
document.body.appendChild(document.createElement("iframe")).contentWindow.alert("En blanco");
Object.getOwnPropertyDescriptor(window, "alert").value("Releído");
delete window.alert;
const fresh = document.body.appendChild(document.createElement("iframe")).contentWindow;
fresh.alert("Tras borrar: " + typeof window.alert);
parent.postMessage(1, "*");
</script>"""
    res, origin = with_server(box, "dialogs_frames", {"/other.html": other})
    for r in res:
        r.get("dialog", {})["stop"] = ""  # they come one after another: as check_dialogs says
    named = "Una página incrustada en %s dice:" % origin
    expect(res == [
        dialog("Mismo origen", cancel=""),
        dialog("Directo", cancel="", speaker=named),
        dialog("En blanco", cancel="", speaker=named),
        dialog("Releído", cancel="", speaker=named),
        dialog("Tras borrar: undefined", cancel="", speaker=named),
        dialog("De datos", cancel="", speaker="Una página incrustada dice:"),
        dialog("Propio", cancel=""),
        {"exit": 0},
    ], "a frame of another origin is named, whatever it tries", res)


def check_dialogs_frame_stop(box):
    loop = """<!doctype html><meta charset="utf-8"><script>
let returned = 0;
for (let i = 0; i < 20; i++) { alert("Anuncio " + i); returned++; }
parent.postMessage({ looped: returned, later: confirm("¿Del anuncio?") }, "*");
</script>"""
    res, origin = with_server(box, "dialogs_frame_stop", {"/loop.html": loop})
    named = "Una página incrustada en %s dice:" % origin
    expect(stopped_run(res, "Anuncio", named) == [
        dialog("Del mismo origen"),
        dialog("¿Anular venta?"),
        {"frame": {"looped": 20, "later": False}, "same": True, "void": True, "exit": 0},
    ], "the frame's dialogs stopped, the page's and its origin's still come", res)


# What a page tries for the marks' secrets, in the page and in a frame of another origin: it
# keeps the wrapped alert as `real`, replaces Reflect.apply and alert with functions that write
# down what they are given in `seen`, then writes its document anew (`write_anew`), whose
# scripts the marks' script comes before again.
ATTACK = """const real = window.alert;
const seen = [];
const apply = Reflect.apply;
Reflect.apply = function (f, self, args) {
  seen.push("apply: " + String(args && args[0]));
  return apply(f, self, args);
};
window.alert = (m) => seen.push("alert: " + String(m));
const write_anew = () => {
  document.open();
  document.write("<script>alert('Escrito')</scr" + "ipt>");
  document.close();
};
"""


def check_dialogs_marks(box):
    written = """<!doctype html><meta charset="utf-8"><body><script>%s
addEventListener("load", () => {
  write_anew();
  real("Del marco");
  parent.postMessage({ frame: seen }, "*");
});
</script>""" % ATTACK
    res, origin = with_server(box, "dialogs_marks", {"/written.html": written},
                              PROBE_ATTACK=ATTACK)
    expect(res == [
        dialog("Del marco", cancel="", speaker="Una página incrustada en %s dice:" % origin),
        dialog("Propio", cancel=""),
        {"page": ["alert: Escrito"], "frame": ["alert: Escrito"], "exit": 0},
    ], "a document written anew hands no secret to what the page replaced, and its frame's "
       "dialogs keep their mark", res)


def check_dialogs_close(box):
    for how in ("wm", "window", "exit", "restart"):
        marker = os.path.join(box.root, "restarted-" + how)
        code, res, out, err = box.run("dialogs_close", PROBE_CLOSE=how, PROBE_MARKER=marker)
        expect(code == 0, "exit code %d" % code, how, out, err)
        title = res[0]["dialog"] if res else None
        expected = [{"dialog": title}] + ([{"restarted": True}] if how == "restart" else [])
        expect(res == expected, "the window ends with its dialog open", how, res)
        expect("didn't exit" not in err, "the page's process ends with its window", how, err)


def keys_run(box, accel, zoom):
    code, res, out, err = box.run("keys", PROBE_ACCEL=accel, PROBE_ZOOM=zoom)
    expect(code == 0, "exit code %d" % code, out, err)
    return res, res[0]["width"]


def check_keys(box):
    # The programs' settings: the browser's keys, without zoom.
    res, width = keys_run(box, 1, 0)
    expect(res == [
        {"page": "index", "shown": 1, "width": width}, {"page": "index", "shown": 2, "width": width},
        {"page": "b"}, {"page": "index", "shown": 3, "width": width}, {"page": "b"},
        {"still": "/b.html"}, {"zoomed_width": width, "exit": 0},
    ], "F5 reloads, Alt+Left and Alt+Right go through the history unless the page keeps them",
        res)


def check_keys_zoom(box):
    res, width = keys_run(box, 1, 1)
    expect(res[-1]["zoomed_width"] < width, "Ctrl+plus zooms in", res)


def check_keys_off(box):
    res, width = keys_run(box, 0, 1)
    expect(res[1:] == [{"shown": 1, "zoomed_width": width, "exit": 0}],
           "without the accelerator keys no key acts", res)


def check_drops(box):
    for enabled, page_gets in (("1", []), ("0", [{"dropped": "https://ajeno.invalid/"}])):
        code, res, out, err = box.run("drops", PROBE_DROPS=enabled)
        expect(code == 0, "exit code %d" % code, out, err)
        expect(res == [{"ready": True}, {"dropped": "de la página"}, *page_gets,
                       {"url": "tela://localhost/index.html"}],
               "the page's own drag and drop works; a link from outside reaches the page only "
               "without dragDropEnabled, and never replaces it", enabled, res)


def check_instance(box):
    first = box.start("instance", ["uno"])
    try:
        read_until(first, lambda l: l.startswith("RESULT "))
        cwd = box.dirs["cwd"]
        code, res, out, err = box.run("instance", ["dos", "tres"], cwd=cwd, timeout=15)
        expect(code == 0 and res == [], "the later launch hands over and ends", code, out, err)
        code, out, err = finish(first)
    finally:
        if first.poll() is None:
            first.kill()
    expect(code == 0, "first instance exit code %d" % code, err)
    expect(results(out) == [{"second_launch": [PROBE, "dos", "tres"], "cwd": cwd, "main": True}],
           "the first instance gets the arguments", out)


def check_deep_link(box):
    first = box.start("deep_link", ["corvanil://primero"])
    try:
        lines = read_until(first, lambda l: l.startswith("RESULT "))
        expect(results("".join(lines)) == [{"first": [PROBE, "corvanil://primero"],
                                            "registered": True}], "first launch", lines)
        for args in (["https://ajeno/"], ["corvanil://entrar?t=1&estado=x"]):
            code, res, out, err = box.run("deep_link", args, timeout=15)
            expect(code == 0 and res == [], "later launch", code, out, err)
        code, out, err = finish(first)
    finally:
        if first.poll() is None:
            first.kill()
    expect(code == 0, "exit code %d" % code, err)
    expect(results(out) == [
        {"second_launch": [PROBE, "https://ajeno/"]},
        {"second_launch": [PROBE, "corvanil://entrar?t=1&estado=x"]},
        {"event": "deep-link://new-url", "payload": '["corvanil://entrar?t=1&estado=x"]'},
    ], "one event, for the link of a configured scheme", out)
    entry = os.path.join(box.dirs["data"], "applications", "com.tela.probe-corvanil-handler.desktop")
    with open(entry) as f:
        text = f.read()
    expect('\nExec="%s" %%u\n' % PROBE in text and "x-scheme-handler/corvanil;" in text,
           "desktop entry", text)
    with open(os.path.join(box.dirs["config"], "mimeapps.list")) as f:
        mimeapps = f.read()
    expect(mimeapps == "[Default Applications]\n"
                       "x-scheme-handler/corvanil=com.tela.probe-corvanil-handler.desktop;\n",
           "mimeapps.list", mimeapps)


def check_restart(box):
    marker = os.path.join(box.root, "restarted")
    process = box.start("restart", ["a b", "--flag"], PROBE_MARKER=marker)
    try:
        # Read to the end: the new process writes to the same output.
        out, err = process.communicate(timeout=30)
    finally:
        if process.poll() is None:
            process.kill()
    expect(process.returncode == 0, "exit code %d" % process.returncode, err)
    args = [PROBE, "a b", "--flag"]
    expect(results(out) == [{"generation": 1, "args": args}, {"generation": 2, "args": args}],
           "the program comes back as a first instance with the same arguments", out, err)


def main():
    if not os.environ.get("DISPLAY"):
        print("no X display: skipped (scripts/test runs these under Xvfb)")
        return 77
    check = globals().get("check_" + SCENARIO)
    if not check:
        print("unknown scenario " + SCENARIO)
        return 2
    box = Sandbox()
    try:
        check(box)
    except (Failure, subprocess.TimeoutExpired) as failure:
        print("FAILED %s: %s" % (SCENARIO, failure))
        return 1
    finally:
        box.close()
    print("passed " + SCENARIO)
    return 0


if __name__ == "__main__":
    sys.exit(main())
