#!/usr/bin/env python3
"""Strict check of an HTML report, on Python's own HTML parser.

The parser is lenient, as browsers are; this script adds the rules a
validator applies to what the report writes: the HTML5 doctype first, every
element closed in order (no end tag left to the parser's guesses), void
elements never closed, self-closing tags only inside SVG, no duplicate
attributes, only known entity names, and no external resource (no script,
no link, no address in src or href). Prints one line per fault, with its
line and column, and exits 1 when there is any.

Usage: check_html.py FILE [--allow-unclosed]
  --allow-unclosed  accepts a page that ends with body and html open (their
                    end tags are optional), as a report cut short leaves it.
"""
import html.entities
import html.parser
import sys

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}
HTML_ELEMENTS = {
    "html", "head", "body", "title", "meta", "style", "h1", "h2", "h3", "h4", "p", "div", "section",
    "table", "caption", "thead", "tbody", "tr", "th", "td", "code", "span", "em", "strong", "ul", "li",
    "svg",
}
SVG_ELEMENTS = {"svg", "title", "g", "rect", "line", "path", "text", "circle", "polyline"}
OPTIONAL_END = {"body", "html"}


class Checker(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.stack = []
        self.errors = []
        self.seen_doctype = False
        self.seen_anything = False
        self.counts = {}

    def fault(self, text):
        line, col = self.getpos()
        self.errors.append(f"{line}:{col + 1}: {text}")

    def in_svg(self):
        return "svg" in self.stack

    def check_start(self, tag, attrs):
        if not self.seen_doctype:
            self.fault(f"<{tag}> before the doctype")
        self.seen_anything = True
        self.counts[tag] = self.counts.get(tag, 0) + 1
        known = SVG_ELEMENTS if self.in_svg() else HTML_ELEMENTS
        if tag not in known:
            self.fault(f"unknown element <{tag}>")
        if tag in ("script", "link", "iframe", "object", "img"):
            self.fault(f"<{tag}> is an external resource or script")
        names = [a for a, _ in attrs]
        for a in set(names):
            if names.count(a) > 1:
                self.fault(f"duplicate attribute {a} on <{tag}>")
        for a, v in attrs:
            if a.startswith("on"):
                self.fault(f"event handler {a} on <{tag}>")
            if a in ("src", "href", "xlink:href") and v and not v.startswith("#"):
                self.fault(f"{a}=\"{v}\" on <{tag}> points outside the page")
            if v and "url(" in v and "url(#" not in v:
                self.fault(f"{a} on <{tag}> names an outside address")
        if tag in ("head", "body") and self.stack != ["html"]:
            self.fault(f"<{tag}> not directly inside <html>")

    def handle_decl(self, decl):
        if self.seen_anything or self.seen_doctype:
            self.fault("doctype not first")
        if decl.lower() != "doctype html":
            self.fault(f"doctype is <!{decl}>, not <!DOCTYPE html>")
        self.seen_doctype = True

    def handle_starttag(self, tag, attrs):
        self.check_start(tag, attrs)
        if tag not in VOID or self.in_svg():
            self.stack.append(tag)

    def handle_startendtag(self, tag, attrs):
        self.check_start(tag, attrs)
        if not self.in_svg() and tag not in VOID:
            self.fault(f"self-closing <{tag}/> outside SVG")

    def handle_endtag(self, tag):
        if tag in VOID and not self.in_svg():
            self.fault(f"end tag of the void element {tag}")
            return
        if not self.stack:
            self.fault(f"</{tag}> with nothing open")
        elif self.stack[-1] != tag:
            self.fault(f"</{tag}> closes <{self.stack[-1]}>")
            if tag in self.stack:
                while self.stack and self.stack.pop() != tag:
                    pass
        else:
            self.stack.pop()

    def handle_entityref(self, name):
        if name + ";" not in html.entities.html5:
            self.fault(f"unknown entity &{name};")

    def handle_data(self, data):
        if data.strip() and not self.seen_doctype:
            self.fault("text before the doctype")
        if "<" in data:
            self.fault("a bare < in text")


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    allow_unclosed = "--allow-unclosed" in sys.argv[2:]
    with open(sys.argv[1], encoding="utf-8") as f:
        text = f.read()
    c = Checker()
    c.feed(text)
    c.close()
    left = c.stack
    if allow_unclosed:
        left = [t for t in left if t not in OPTIONAL_END]
    if left:
        c.errors.append(f"end of file with elements open: {' '.join(left)}")
    for tag in ("html", "head", "body", "title"):
        if c.counts.get(tag, 0) < 1:
            c.errors.append(f"no <{tag}>")
    if c.counts.get("html", 0) > 1 or c.counts.get("body", 0) > 1 or c.counts.get("head", 0) > 1:
        c.errors.append("more than one html, head or body")
    for e in c.errors:
        print(f"{sys.argv[1]}:{e}")
    return 1 if c.errors else 0


if __name__ == "__main__":
    sys.exit(main())
