#!/usr/bin/env python3
"""Writes a synthetic static site for the crawl benchmark.

The site has N pages in folders of 1,000 (/p/<folder>/<n>.html) under an
index page. Every page links to its two children in a binary tree, so every
page is reachable, and to tens of other pages; some pages link to images and
style sheets (fetched with HEAD), to missing pages (404), to a folder that
robots.txt disallows, to a page on another host, and to meta refresh pages
that send the browser on to a page of the site.

With --realistic every page looks more like a real site's: an address with a
section, a date and a title (about 70 characters), a navigation menu shared
by all pages (the same 24 links to section pages), a breadcrumb, about 14
links in its text and about 14 KB of text, so about 40 links and 14 KB a
page.

manifest.json lists what a complete crawl requests.
"""

import argparse
import json
import os
import random

LINKS_PER_PAGE = 28
ASSETS = 200
# The realistic pages' shared menu and their own links.
MENU_LINKS = 24
REALISTIC_LINKS = 12
REALISTIC_BYTES = 14 * 1024
SECTIONS = ("news", "products", "support", "blog", "about-us", "events", "downloads", "community")
WORDS = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut labore "
         "et dolore magna aliqua enim ad minim veniam quis nostrud exercitation ullamco laboris nisi aliquip "
         "ex ea commodo consequat duis aute irure in reprehenderit voluptate velit esse cillum eu fugiat").split()


REALISTIC = False


def page_path(n):
    if REALISTIC:
        # An address like a real site's: a section, a date and a title.
        words = [WORDS[(n * 7 + k * 13) % len(WORDS)] for k in range(5 + n % 4)]
        return "/%s/%d/%02d/%s-%d.html" % (SECTIONS[n % len(SECTIONS)], 2000 + n % 25, n % 12 + 1, "-".join(words), n)
    return "/p/%d/%d.html" % (n // 1000, n)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pages", type=int, required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--realistic", action="store_true")
    args = parser.parse_args()
    global REALISTIC
    REALISTIC = args.realistic
    n_pages = args.pages
    rng = random.Random(args.seed)
    out = args.out

    html = set(["/"])
    heads = set()
    missing = set()
    private = set()
    refresh = set()

    def write(path, text):
        full = os.path.join(out, path.lstrip("/"))
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as handle:
            handle.write(text)

    def page(title, body):
        return ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%s</title>\n"
                "<link rel=\"stylesheet\" href=\"/assets/site.css\"></head>\n<body>\n<h1>%s</h1>\n%s\n"
                "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor.</p>\n"
                "</body></html>\n" % (title, title, body))

    for k in range(ASSETS):
        write("/assets/img%d.png" % k, "PNG%d" % k)
    write("/assets/site.css", "body { font-family: sans-serif; }\n")
    write("/robots.txt", "User-agent: *\nDisallow: /private/\n")

    menu = ""
    if args.realistic:
        sections = ["/s/%d.html" % k for k in range(MENU_LINKS)]
        menu = "<nav><ul>\n%s\n</ul></nav>\n" % "\n".join(
            "<li><a href=\"%s\" class=\"menu-item\">Section %d</a></li>" % (link, k) for k, link in enumerate(sections))
        for k, link in enumerate(sections):
            write(link, page("Section %d" % k, menu + "<a href=\"%s\">First page</a>" % page_path(k % n_pages)))
            html.add(link)

    def text(size):
        words = []
        length = 0
        while length < size:
            word = rng.choice(WORDS)
            words.append(word)
            length += len(word) + 1
        return " ".join(words)

    write("/index.html", page("Home", "<a href=\"%s\">Start</a> <a href=\"/about.html\">About</a>" % page_path(0)))
    write("/about.html", page("About", "<a href=\"/\">Home</a>"))
    html.add("/about.html")

    for n in range(n_pages):
        links = []
        for child in (2 * n + 1, 2 * n + 2):
            if child < n_pages:
                links.append(page_path(child))
        for _ in range(LINKS_PER_PAGE):
            links.append(page_path(rng.randrange(n_pages)))
        if args.realistic:
            links = links[: 2 + REALISTIC_LINKS]
        parts = ["<li><a href=\"%s\">Page</a></li>" % link for link in links]
        # A relative link and a link with an anchor, resolved by the crawler.
        parts.append("<li><a href=\"%s#top\">Self</a></li>" % page_path(n).rsplit("/", 1)[1])
        if n % 5 == 0:
            asset = "/assets/img%d.png" % rng.randrange(ASSETS)
            heads.add(asset)
            parts.append("<li><a href=\"%s\">Picture</a> <img src=\"%s\" alt=\"\"></li>" % (asset, asset))
        if n % 10 == 3:
            gone = "/missing/%d.html" % n
            missing.add(gone)
            parts.append("<li><a href=\"%s\">Gone</a></li>" % gone)
        if n % 20 == 7:
            secret = "/private/%d.html" % n
            private.add(secret)
            write(secret, page("Private %d" % n, "<a href=\"/\">Home</a>"))
            parts.append("<li><a href=\"%s\">Private</a></li>" % secret)
        if n % 50 == 11:
            moved = "/r/%d.html" % n
            refresh.add(moved)
            write(moved, "<html><head><meta http-equiv=\"refresh\" content=\"0;url=%s\"></head></html>\n"
                  % page_path(rng.randrange(n_pages)))
            parts.append("<li><a href=\"%s\">Moved</a></li>" % moved)
        if n % 100 == 0:
            parts.append("<li><a href=\"http://elsewhere.example/\">Elsewhere</a></li>")
        body = "<ul>\n" + "\n".join(parts) + "\n</ul>"
        if args.realistic:
            crumb = "<p class=\"crumb\"><a href=\"/\">Home</a> &gt; <a href=\"/s/%d.html\">Section</a></p>\n" % (
                n % MENU_LINKS)
            filler = REALISTIC_BYTES - len(menu) - len(crumb) - len(body)
            body = menu + crumb + "<p>%s</p>\n" % text(max(0, filler // 2)) + body + "\n<p>%s</p>" % text(
                max(0, filler // 2))
        write(page_path(n), page("Page %d" % n, body))
        html.add(page_path(n))

    manifest = {
        "pages": n_pages,
        "html": sorted(html | refresh),
        "head": sorted(heads),
        "missing": sorted(missing),
        "private": sorted(private),
    }
    with open(os.path.join(out, "..", "manifest.json"), "w", encoding="utf-8") as handle:
        json.dump(manifest, handle)


if __name__ == "__main__":
    main()
