#!/usr/bin/env python3
"""Writes a generated issue without an index, for measuring.

Usage: make_issue.py FILE LINES MIN_LENGTH MAX_LENGTH

The text is prose made up from a small grammar with a fixed seed: sentences of
varied length and shape, with capitals, commas and full stops, wrapped into lines
as a writer's editor would wrap them. Every line starts with its number in five
digits and a blank, so a screen can be recognised by the line at its top, and no two
lines are alike even without their numbers: a program cannot save bytes merely
because its rows repeat or differ only in a few digits.

Line lengths (number included) fall between MIN_LENGTH and MAX_LENGTH; equal values
give lines of exactly that length, the last word cut where the line ends. Lines end
in CR LF, the issue format's line end that less also shows without a trace. The first
line starts with a digit, never with the index marker, so the reader offers no
article menu and shows the issue from its first line.
"""

import random
import sys

NOUNS = (
    "modem sysop board caller handle message thread reply quote archive door node "
    "editor column review letter reader meeting club lantern hollow river valley "
    "printer monitor keyboard floppy sector cluster memory screen cursor window "
    "signal manual diskette cable socket terminal session upload download network "
    "password menu index issue article story author winter spring summer autumn "
    "evening morning weekend kitchen basement attic garage desk lamp chair radio "
    "telephone line bill invoice bulletin notice rumour problem answer question "
    "program compiler debugger listing routine driver utility shareware license "
    "patch version release schedule deadline committee treasurer president newcomer "
    "veteran hobbyist student teacher neighbour cousin daughter grandfather friend "
    "stranger visitor harvest festival library bookshop station bridge harbour"
).split()

ADJECTIVES = (
    "quiet noisy patient curious stubborn clever tired eager careful reckless "
    "ancient brand-new borrowed broken dusty shiny crowded empty friendly grumpy "
    "cheerful gloomy sudden gradual bright dim narrow wide heavy light honest "
    "mysterious ordinary peculiar splendid modest generous thrifty expensive cheap "
    "forgotten famous local distant long short odd steady restless sleepy"
).split()

VERBS = (
    "found lost answered ignored repaired borrowed returned printed uploaded "
    "deleted rewrote explained questioned praised blamed remembered forgot "
    "carried opened closed tested traded shared copied described reviewed mailed "
    "painted measured counted replaced rescued abandoned discovered announced "
    "postponed finished started watched heard noticed followed"
).split()

ADVERBS = (
    "slowly quickly finally suddenly carefully happily reluctantly quietly "
    "proudly nervously politely eventually barely nearly gladly"
).split()

PLACES = (
    "on the board", "in the file area", "at the meeting", "behind the desk",
    "under the stairs", "across the river", "over the phone", "in the basement",
    "before midnight", "after the storm", "during the holidays", "at the library",
    "in the second issue", "near the station", "by the old bridge", "on a Sunday",
)

NAMES = (
    "Noreen", "Dale", "Marguerite", "Otis", "Priya", "Wendell", "Lucille", "Hank",
    "Ingrid", "Tobias", "Rosalind", "Elmer", "Yolanda", "Cyrus", "Beatrix", "Amos",
)

OPENERS = ("However", "Meanwhile", "Later", "Still", "Of course", "In the end",
           "Luckily", "Oddly enough", "By then", "As usual", "Even so")

JOINERS = ("and", "but", "while", "because", "although", "so", "until", "after")


def noun_phrase(rng):
    words = [rng.choice(("the", "a", "our", "their", "every", "that", "one"))]
    if rng.random() < 0.55:
        words.append(rng.choice(ADJECTIVES))
    words.append(rng.choice(NOUNS))
    return " ".join(words)


def subject(rng):
    return rng.choice(NAMES) if rng.random() < 0.35 else noun_phrase(rng)


def clause(rng):
    parts = [subject(rng)]
    if rng.random() < 0.25:
        parts.append(rng.choice(ADVERBS))
    parts.append(rng.choice(VERBS))
    parts.append(noun_phrase(rng))
    if rng.random() < 0.5:
        parts.append(rng.choice(PLACES))
    return " ".join(parts)


def sentence(rng):
    text = clause(rng)
    while rng.random() < 0.4:
        text += ("," if rng.random() < 0.5 else "") + " " + rng.choice(JOINERS) + " " + clause(rng)
    if rng.random() < 0.2:
        text = rng.choice(OPENERS) + ", " + text
    text = text[0].upper() + text[1:]
    return text + rng.choice((".", ".", ".", "!", "?", "."))


class Words:
    """The prose word by word, with room to give one word back."""

    def __init__(self, rng):
        self.rng = rng
        self.queue = []

    def take(self):
        if not self.queue:
            self.queue = sentence(self.rng).split()
        return self.queue.pop(0)

    def give_back(self, word):
        self.queue.insert(0, word)


def line_body(words, room, shortest):
    """Words up to `room` characters; past it only while shorter than `shortest`."""
    body = words.take()
    while True:
        word = words.take()
        if len(body) + 1 + len(word) > room and len(body) >= shortest:
            words.give_back(word)
            return body
        body += " " + word


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: make_issue.py FILE LINES MIN_LENGTH MAX_LENGTH")
    path = sys.argv[1]
    lines, shortest, longest = (int(value) for value in sys.argv[2:])
    rng = random.Random(1990)
    prefix = len("00001 ")
    prose = Words(rng)
    seen = set()
    with open(path, "wb") as issue:
        number = 1
        while number <= lines:
            length = rng.randint(shortest, longest)
            body = line_body(prose, length - prefix, shortest - prefix)
            if shortest == longest:
                # Lines of one length: the text runs on and is cut where the line ends.
                while len(body) < length - prefix:
                    body += " " + prose.take()
                body = body[:length - prefix]
            if body in seen:
                continue
            seen.add(body)
            text = f"{number:05d} {body}"
            issue.write(text.encode("ascii") + b"\r\n")
            number += 1


if __name__ == "__main__":
    main()
