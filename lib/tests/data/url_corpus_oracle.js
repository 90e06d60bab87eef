'use strict';
// Prints, as JSON, what node's URL and URLSearchParams make of every input of the corpus file
// named on the command line. Run once for the whole corpus by lib/tests/url_test.cpp.
const fs = require('fs');

const corpus = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));

const urls = corpus.urls.map(([input, base]) => {
    try {
        const u = base === undefined ? new URL(input) : new URL(input, base);
        return {
            ok: true,
            href: u.href,
            protocol: u.protocol,
            hostname: u.hostname,
            port: u.port,
            pathname: u.pathname,
            search: u.search,
            hash: u.hash,
        };
    } catch (e) {
        return {ok: false};
    }
});

// URLSearchParams drops one leading '?', which the plain form parser keeps; a leading '&'
// adds only an empty sequence, which the parser drops.
const forms = corpus.forms.map((input) => {
    const params = new URLSearchParams('&' + input);
    return {pairs: [...params], serialized: params.toString()};
});

const pairs = corpus.pairs.map((list) => new URLSearchParams(list).toString());

process.stdout.write(JSON.stringify({urls, forms, pairs}));
