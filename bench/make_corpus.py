#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a deterministic German-like LaTeX text in ISO-8859-1.

Usage: make_corpus.py SIZE_IN_MB OUTPUT
Words are drawn by frequency from a small vocabulary rich in umlauts and sharp s;
line lengths run from empty to a few characters over 256 (about one line in 470),
with an occasional URL too long to split.
"""
import random
import sys

WORDS = (
    "der die und in den von zu das mit sich des auf f\u00fcr ist im dem nicht ein "
    "eine als auch es an werden aus er hat da\u00df sie nach wird bei einer um am sind "
    "noch wie einem \u00fcber einen so zum war haben nur oder aber vor zur bis mehr "
    "durch man sein wurde sei gro\u00dfe Stra\u00dfe \u00c4nderung \u00d6ffnung \u00dcbung "
    "m\u00fcssen k\u00f6nnen w\u00e4hrend \u00fcberall sch\u00f6n f\u00fcnf Gr\u00f6\u00dfe "
    "Ma\u00dfstab h\u00e4ufig L\u00e4nge K\u00f6nig M\u00fcller B\u00fcro Gesch\u00e4ft "
    "T\u00fcr \u00c4rger \u00d6l \u00dcberblick Fu\u00dfball hei\u00dfen wei\u00df "
    "\\emph{Beispiel} \\cite{knuth} $x^2$ \\ref{sec:eins} Abbildung Tabelle Kapitel"
).split()
WEIGHTS = [1.0 / (rank + 1) ** 0.8 for rank in range(len(WORDS))]
COMMANDS = ["\\section{%s}", "\\subsection{%s}", "\\item %s", "%% %s", "\\begin{itemize}",
            "\\end{itemize}"]


class WordSource:
    """Words drawn by frequency, a large batch at a time."""

    def __init__(self, rng):
        self.rng = rng
        self.batch = []

    def next(self):
        if not self.batch:
            self.batch = self.rng.choices(WORDS, WEIGHTS, k=100000)
        return self.batch.pop()


def line(rng, words_source):
    shape = rng.random()
    if shape < 0.08:
        return ""
    if shape < 0.12:
        command = rng.choice(COMMANDS)
        return command.replace("%s", " ".join(rng.choices(WORDS, WEIGHTS, k=3)))
    if shape < 0.122:
        return "\\url{http://example.org/" + "x" * rng.randint(90, 140) + "}"
    # About one line in 470 is longer than 256 characters, as in real German sources.
    target = rng.randint(257, 300) if shape < 0.1241 else int(rng.gauss(62, 14))
    words = []
    length = 0
    while length < target:
        word = words_source.next()
        words.append(word)
        length += len(word) + 1
    return " ".join(words)


def main():
    size = int(float(sys.argv[1]) * 1_000_000)
    rng = random.Random(20261222)
    words_source = WordSource(rng)
    written = 0
    with open(sys.argv[2], "wb") as out:
        chunk = []
        while written < size:
            data = (line(rng, words_source) + "\r\n").encode("latin-1")
            chunk.append(data)
            written += len(data)
            if len(chunk) >= 10000:
                out.write(b"".join(chunk))
                chunk = []
        out.write(b"".join(chunk))


if __name__ == "__main__":
    main()
