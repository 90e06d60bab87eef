"""Configuring a build folder to sign the setup package: a certificate or key that cannot sign a
package the shells take stops the configuration at once, before anything is built, saying what is
wrong and what to do; it never asks for a passphrase."""
import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from hogar import NADIE, como_nadie

FUENTE = Path(os.environ["FUENTE"])
EDITOR = "Comercial Ñuñoa SpA"


class Firma(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Open to other users: one configuration runs as another user.
        cls.raiz = Path(tempfile.mkdtemp(prefix="corvanil-firma-"))
        cls.raiz.chmod(0o755)
        cls.c = cls.raiz / "certificados"
        cls.c.mkdir()
        hacer_certificados(cls.c)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.raiz)

    def configurar(self, certificado, clave, editor=EDITOR, carpeta="build", usuario=None):
        r = subprocess.run(
            ["cmake", "-S", str(FUENTE), "-B", str(self.raiz / carpeta), "-G", "Unix Makefiles",
             "-DBUILD_TESTING=OFF", f"-DCORVANIL_EDITOR={editor}",
             f"-DCORVANIL_FIRMA_CERTIFICADO={certificado}", f"-DCORVANIL_FIRMA_CLAVE={clave}"],
            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=300,
            start_new_session=True, preexec_fn=usuario)  # no terminal to prompt on
        # CMake wraps its messages.
        return r.returncode, " ".join((r.stdout + r.stderr).split())

    def test_each_mistake_stops_the_configuration_saying_what_to_do(self):
        c = self.c
        casos = [
            ("only the certificate", c / "firma.pem", "", EDITOR,
             ["Only one of CORVANIL_FIRMA_CERTIFICADO and CORVANIL_FIRMA_CLAVE is set",
              "Set both, or neither"]),
            ("only the key", "", c / "firma.key", EDITOR,
             ["Only one of CORVANIL_FIRMA_CERTIFICADO and CORVANIL_FIRMA_CLAVE is set"]),
            ("a missing certificate", c / "falta.pem", c / "firma.key", EDITOR,
             [f"CORVANIL_FIRMA_CERTIFICADO: {c}/falta.pem does not exist",
              "Give the full path of the publisher's PEM certificate"]),
            ("a missing key", c / "firma.pem", c / "falta.key", EDITOR,
             [f"CORVANIL_FIRMA_CLAVE: {c}/falta.key does not exist"]),
            ("a folder", c, c / "firma.key", EDITOR, [f"{c} is a folder"]),
            ("a certificate in DER", c / "firma.der", c / "firma.key", EDITOR,
             ["holds no PEM certificate", "openssl x509 -inform DER"]),
            ("a key in DER", c / "firma.pem", c / "clave.der", EDITOR,
             ["holds no PEM private key", "openssl pkey -inform DER"]),
            ("a PKCS #8 key with a passphrase", c / "firma.pem", c / "cifrada.key", EDITOR,
             [f"{c}/cifrada.key is protected by a passphrase",
              f"(umask 077; openssl pkey -in {c}/cifrada.key -out <new file>)"]),
            ("a traditional key with a passphrase", c / "firma.pem",
             c / "cifrada-tradicional.key", EDITOR, ["is protected by a passphrase"]),
            ("another certificate's key", c / "firma.pem", c / "otra.key", EDITOR,
             [f"{c}/otra.key is not the private key of the certificate in {c}/firma.pem"]),
            ("a server certificate", c / "servidor.pem", c / "firma.key", EDITOR,
             ["may not sign code", "Give a code-signing certificate of the publisher"]),
            ("only Microsoft's individual code signing", c / "microsoft.pem", c / "firma.key",
             EDITOR, ["may not sign code"]),
            ("an expired certificate", c / "vencida.pem", c / "firma.key", EDITOR,
             [f"the certificate in {c}/vencida.pem expired (", "Renew it"]),
            ("another publisher", c / "firma.pem", c / "firma.key", "Otro Editor",
             [f'is issued to "{EDITOR}", but CORVANIL_EDITOR is "Otro Editor"',
              'every shell built for "Otro Editor" refuses']),
        ]
        for nombre, certificado, clave, editor, partes in casos:
            with self.subTest(nombre):
                codigo, salida = self.configurar(certificado, clave, editor)
                self.assertNotEqual(codigo, 0, salida)
                for parte in partes:
                    self.assertIn(parte, salida)
                self.assertNotIn("Generating done", salida)

    def test_a_key_this_user_cannot_read(self):
        clave = self.c / "ilegible.key"
        shutil.copy(self.c / "firma.key", clave)
        clave.chmod(0)
        usuario = None
        if os.geteuid() == 0:  # root reads it anyway: another user configures
            usuario = como_nadie
            (self.raiz / "build-otro").mkdir()
            os.chown(self.raiz / "build-otro", NADIE, NADIE)
        codigo, salida = self.configurar(self.c / "firma.pem", clave, carpeta="build-otro",
                                         usuario=usuario)
        self.assertNotEqual(codigo, 0, salida)
        self.assertIn(f"CORVANIL_FIRMA_CLAVE: {clave} cannot be read by this user", salida)

    def test_a_good_chain_configures_and_a_key_changed_later_is_checked_again(self):
        codigo, salida = self.configurar(self.c / "cadena.pem", self.c / "firma.key")
        self.assertEqual(codigo, 0, salida)
        self.assertNotIn("will be unsigned", salida)
        # The key gets a passphrase after configuring: the build checks it again before it signs.
        self.addCleanup(shutil.copy, self.c / "firma-sin-cifrar.key", self.c / "firma.key")
        shutil.copy(self.c / "cifrada.key", self.c / "firma.key")
        r = subprocess.run(["cmake", "--build", str(self.raiz / "build"), "--target",
                            "cmake_check_build_system"],
                           stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=300,
                           start_new_session=True)
        salida = " ".join((r.stdout + r.stderr).split())
        self.assertNotEqual(r.returncode, 0, salida)
        self.assertIn("is protected by a passphrase", salida)


def hacer_certificados(c):
    """A test authority and an intermediate one; certificates of EDITOR by them for one key
    (`firma.key`): for code signing (`firma.pem`, and `cadena.pem` by the intermediate with it
    after), for a server, for Microsoft's individual code signing only, and expired; and the same
    files in other forms."""
    def openssl(*args):
        subprocess.run(["openssl", *map(str, args)], cwd=c, check=True, capture_output=True,
                       stdin=subprocess.DEVNULL)

    def emitir(nombre, solicitud, emisor, extensiones, dias=3650):
        (c / f"{nombre}.ext").write_text(extensiones)
        openssl("x509", "-req", "-in", solicitud, "-CA", f"{emisor}.pem", "-CAkey",
                f"{emisor}.key", "-CAcreateserial", "-days", dias, "-sha256", "-extfile",
                f"{nombre}.ext", "-out", f"{nombre}.pem")

    def solicitud(nombre, cn):
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-utf8", "-keyout", f"{nombre}.key",
                "-out", f"{nombre}.csr", "-subj", f"/CN={cn}")

    autoridad = "basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n"
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "3650", "-sha256",
            "-keyout", "ca.key", "-out", "ca.pem", "-subj", "/CN=Autoridad de pruebas",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    solicitud("intermedia", "Autoridad intermedia de pruebas")
    emitir("intermedia", "intermedia.csr", "ca", autoridad)
    solicitud("firma", EDITOR)
    solicitud("otra", EDITOR)
    uso = "keyUsage=digitalSignature\nextendedKeyUsage="
    emitir("firma", "firma.csr", "ca", uso + "codeSigning\n")
    emitir("cadena", "firma.csr", "intermedia", uso + "codeSigning\n")
    with open(c / "cadena.pem", "a") as cadena:
        cadena.write((c / "intermedia.pem").read_text())
    emitir("servidor", "firma.csr", "ca", uso + "serverAuth\n")
    emitir("microsoft", "firma.csr", "ca", uso + "msCodeInd\n")
    emitir("vencida", "firma.csr", "ca", uso + "codeSigning\n", dias=-1)
    openssl("x509", "-in", "firma.pem", "-outform", "DER", "-out", "firma.der")
    openssl("pkey", "-in", "firma.key", "-outform", "DER", "-out", "clave.der")
    openssl("pkey", "-in", "firma.key", "-aes256", "-passout", "pass:secreta", "-out",
            "cifrada.key")
    openssl("pkey", "-in", "firma.key", "-aes256", "-passout", "pass:secreta", "-traditional",
            "-out", "cifrada-tradicional.key")
    shutil.copy(c / "firma.key", c / "firma-sin-cifrar.key")
    for archivo in c.iterdir():
        archivo.chmod(0o644)  # for the user who configures without reading the key


if __name__ == "__main__":
    unittest.main()
