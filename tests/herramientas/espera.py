"""Waiting in GUI tests: a condition polled until it holds or the time is up."""
import time

# The limit of a wait for something that is to happen. The wait ends as soon as it happens, so a
# limit wide enough for a machine under heavy load costs a passing test nothing.
LIMITE = 120


def esperar(condicion, segundos=LIMITE, paso=0.05):
    """The condition's first true value, or its last value when the time ran out."""
    fin = time.monotonic() + segundos
    while time.monotonic() < fin:
        valor = condicion()
        if valor:
            return valor
        time.sleep(paso)
    return condicion()
