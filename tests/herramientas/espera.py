"""Waiting in GUI tests: a condition polled until it holds or the time is up."""
import time


def esperar(condicion, segundos=30, paso=0.05):
    """The condition's first true value, or its last value when the time ran out."""
    fin = time.monotonic() + segundos
    while time.monotonic() < fin:
        valor = condicion()
        if valor:
            return valor
        time.sleep(paso)
    return condicion()
