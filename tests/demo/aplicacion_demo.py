#!/usr/bin/env python3
"""A small HTTPS web application standing in for the hosted one.

Its page shows the user agent the shell presented and links to every path the shell reserves.
It serves an update package at the update path when given one, and tells whoever asks when one
has been handed over in full; and it serves the login's two pages: the one the browser opens,
whose button leads back to the shell with a deep link, and the confirmation. Tests use it too:
it can log every request (one JSON object a line).
"""
import argparse
import html
import json
import secrets
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, urlencode, urlsplit

PAGINA = """<!doctype html>
<meta charset="utf-8">
<title>Corvanil demo</title>
<style>
 body {{ font: 16px system-ui, sans-serif; margin: 2rem; color: #1d2a33; }}
 code {{ background: #eef3f6; padding: .2rem .4rem; border-radius: 4px; word-break: break-all; }}
 a {{ display: inline-block; margin: .3rem 0; }}
</style>
<h1>Aplicación de demostración</h1>
<p>Agente de usuario recibido:</p>
<p><code id="agente">{agente}</code></p>
<h2>Rutas del escritorio</h2>
<ul>
 <li><a href="/escritorio/actualizar">Actualizar</a></li>
 <li><a href="/escritorio/impresion-directa?activar=1">Activar impresión directa</a></li>
 <li><a href="/escritorio/impresion-directa?activar=0">Desactivar impresión directa</a></li>
 <li><a href="/escritorio/entrar?next=/caja">Entrar</a></li>
</ul>
<p><button onclick="window.print()">Imprimir</button></p>
<script>
 // Says when the page has been drawn, so that a test acts on it only then.
 addEventListener("load", () => requestAnimationFrame(() => requestAnimationFrame(() =>
   fetch("/prueba/dibujada"))));
 // And the size it is drawn at, then again at each change of it.
 const medida = () => requestAnimationFrame(() => requestAnimationFrame(() =>
   fetch("/prueba/medida?ancho=" + innerWidth + "&alto=" + innerHeight)));
 addEventListener("load", medida);
 addEventListener("resize", medida);
</script>
"""

ESTILO = """<!doctype html>
<meta charset="utf-8">
<title>{titulo}</title>
<style>
 body {{ font: 16px system-ui, sans-serif; margin: 2rem; color: #1d2a33; }}
 .boton {{ display: inline-block; padding: .6rem 1.2rem; border-radius: 6px; background: #0b6e4f;
          color: #fff; text-decoration: none; }}
</style>
<h1>{titulo}</h1>
"""

ENTRAR = ESTILO + """<p>Entras con la cuenta de demostración y vuelves a Corvanil.</p>
<p><a id="entrar" class="boton" href="{enlace}">Entrar y volver a Corvanil</a></p>
"""

CONFIRMADA = ESTILO + """<p>Entraste con la cuenta de demostración.</p>
<p><a id="seguir" class="boton" href="{siguiente}">Seguir</a></p>
"""

PAGINAS_PRUEBA = {
    "/prueba/abrir-ventana": "<!doctype html><title>abrir</title><script>"
    "window.open('/prueba/nueva');"
    "</script><a id=enlace target=_blank href='/prueba/nueva-enlace'>enlace</a>"
    "<script>document.getElementById('enlace').click();</script>",
}


class Manejador(BaseHTTPRequestHandler):
    server_version = "CorvanilDemo/1"

    def log_message(self, formato, *args):
        pass

    def _registrar(self):
        registro = self.server.registro
        if registro:
            linea = json.dumps({"metodo": self.command, "ruta": self.path,
                                "agente": self.headers.get("User-Agent", ""),
                                "cache": self.headers.get("Cache-Control", "")})
            with self.server.cerrojo, open(registro, "a", encoding="utf-8") as f:
                f.write(linea + "\n")

    def _responder(self, codigo, cuerpo, tipo="text/html; charset=utf-8", cuerpo_tras=0):
        datos = cuerpo.encode() if isinstance(cuerpo, str) else cuerpo
        self.send_response(codigo)
        self.send_header("Content-Type", tipo)
        self.send_header("Content-Length", str(len(datos)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if cuerpo_tras:
            self.wfile.flush()
            time.sleep(cuerpo_tras)
        if self.command != "HEAD":
            self.wfile.write(datos)

    def do_HEAD(self):
        self.do_GET()

    def _pagina(self, codigo, plantilla, titulo, **valores):
        valores = {k: html.escape(v, quote=True) for k, v in valores.items()}
        return self._responder(codigo, plantilla.format(titulo=titulo, **valores))

    def _entrar(self, pares):
        """The login page the browser opens: its button hands a one-use token back to the shell
        with the state it was given."""
        estado = pares.get("estado")
        if not estado:
            return self._pagina(400, ESTILO, "Falta el estado de esta entrada")
        ficha = secrets.token_urlsafe(16)
        with self.server.cerrojo:
            self.server.fichas.add(ficha)
        consulta = [("t", ficha), ("estado", estado)]
        if "next" in pares:
            consulta.append(("next", pares["next"]))
        return self._pagina(200, ENTRAR, "Entrar en Corvanil",
                            enlace="corvanil://entrar?" + urlencode(consulta))

    def _confirmar(self, pares):
        with self.server.cerrojo:
            valida = pares.get("token_hash") in self.server.fichas
            self.server.fichas.discard(pares.get("token_hash"))
        if not valida:
            return self._pagina(400, ESTILO, "Este enlace para entrar no vale o ya se usó")
        # Only a path of this site: the confirmation never sends the user elsewhere.
        siguiente = pares.get("next", "/")
        if not siguiente.startswith("/") or siguiente.startswith("//"):
            siguiente = "/"
        return self._pagina(200, CONFIRMADA, "Sesión iniciada", siguiente=siguiente)

    def do_GET(self):
        self._registrar()
        url = urlsplit(self.path)
        ruta = url.path
        pares = dict(parse_qsl(url.query, keep_blank_values=True))
        if ruta == "/escritorio/actualizar" and self.server.paquete:
            paquete = self.server.paquete
            # Tests may hand a callable giving (file, seconds before the answer, seconds before
            # its body) for each request.
            archivo, antes, cuerpo_tras = paquete() if callable(paquete) else (paquete, 0, 0)
            time.sleep(antes)
            with open(archivo, "rb") as f:
                datos = f.read()
            self._responder(200, datos, "application/octet-stream", cuerpo_tras)
            if self.server.al_servir and self.command == "GET":
                self.server.al_servir(self.path, len(datos))
            return
        if ruta in ("/prueba/dibujada", "/prueba/medida"):
            return self._responder(204, b"")
        if ruta in self.server.redirigir:
            self.send_response(302)
            self.send_header("Location", self.server.redirigir[ruta])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if ruta in PAGINAS_PRUEBA:
            return self._responder(200, PAGINAS_PRUEBA[ruta])
        if ruta == "/" and self.server.inicio:
            cuerpo = self.server.inicio()
            if cuerpo is False:  # a load that fails: the connection ends unanswered
                self.close_connection = True
                return
            if cuerpo is not None:
                return self._responder(200, cuerpo)
        if ruta == "/escritorio/entrar":
            return self._entrar(pares)
        if ruta == "/auth/confirmar":
            return self._confirmar(pares)
        if ruta.startswith("/escritorio/") or ruta == "/favicon.ico":
            return self._responder(404, "no encontrado", "text/plain; charset=utf-8")
        agente = html.escape(self.headers.get("User-Agent", ""))
        return self._responder(200, PAGINA.format(agente=agente))


class Servidor(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, *args):
        self.abiertas = set()
        self.cerrojo = threading.Lock()
        super().__init__(*args)

    def get_request(self):
        conexion, direccion = super().get_request()
        with self.cerrojo:
            self.abiertas.add(conexion)
        return conexion, direccion

    def shutdown_request(self, request):
        with self.cerrojo:
            self.abiertas.discard(request)
        super().shutdown_request(request)

    def detener(self):
        """Goes as a server that stops does: a connection the browser keeps open, or opened
        ahead of its next request, ends too instead of serving it."""
        self.shutdown()
        self.server_close()
        with self.cerrojo:
            abiertas, self.abiertas = self.abiertas, set()
        for conexion in abiertas:
            try:
                conexion.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def servir(puerto, certificado, clave, registro=None, paquete=None):
    servidor = Servidor(("127.0.0.1", puerto), Manejador)
    servidor.registro = registro
    servidor.paquete = paquete
    # Tests may serve "/" themselves: a callable giving HTML, None (the demo's page) or False (no
    # answer at all).
    servidor.inicio = None
    servidor.redirigir = {}  # tests may have a path answered with a redirect: path -> location
    # The tour hears of each update package handed over in full: a callable (path, bytes), called
    # on the server's thread.
    servidor.al_servir = None
    servidor.fichas = set()  # the login tokens handed out and not yet used
    contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexto.load_cert_chain(certificado, clave)
    servidor.socket = contexto.wrap_socket(servidor.socket, server_side=True)
    return servidor


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--puerto", type=int, required=True)
    p.add_argument("--certificados", required=True, help="folder made by certificados.sh")
    p.add_argument("--registro", help="file that gets one JSON line per request")
    p.add_argument("--paquete", help="file served as the update package")
    a = p.parse_args()
    servidor = servir(a.puerto, f"{a.certificados}/servidor.pem",
                      f"{a.certificados}/servidor.key", a.registro, a.paquete)
    print(f"demo en https://127.0.0.1:{a.puerto}/", flush=True)
    try:
        servidor.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
