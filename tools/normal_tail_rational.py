#!/usr/bin/env python3
"""Multiplies out the two continued fractions of the normal tail (the central
form in y = a^2/2 and the tail form's denominator D(a)) into ratios of
polynomials, in exact rational arithmetic, and prints their coefficients to 21
significant digits for src/distributions/families/ResponseTimeSupport.cpp.
The ratio equals the fraction exactly; only its rounding differs."""
from decimal import Decimal, getcontext
from fractions import Fraction as F

getcontext().prec = 40


def fr(s):
    return F(Decimal(s))


def mul(p, q):
    r = [F(0)] * (len(p) + len(q) - 1)
    for i, a in enumerate(p):
        for j, b in enumerate(q):
            r[i + j] += a * b
    return r


def add(p, q):
    n = max(len(p), len(q))
    return [(p[i] if i < len(p) else 0) + (q[i] if i < len(q) else 0) for i in range(n)]


def scale(p, c):
    return [c * x for x in p]


def show(name, p):
    print(name + ": " + ", ".join(format(x, ".20e") + "L" for x in p))


# Central form: q = 0.5 - a (c0 - c1 y / (y + d1 - e1 / (y + d2 + e2 / (y + d3))))
#             = 0.5 - a Top(y) / Bottom(y).
c0, c1, d1, e1, d2, e2, d3 = map(fr, ["0.398942280444", "0.399903438504", "5.75885480458", "29.8213557808",
                                     "2.62433121679", "48.6959930692", "5.92885724438"])
inner = add(mul([d2, 1], [d3, 1]), [e2])
bottom = add(mul([d1, 1], inner), scale([d3, 1], -e1))
top = add(scale(bottom, c0), scale(mul([0, 1], inner), -c1))
show("central top (y^0 first)", [Decimal(x.numerator) / Decimal(x.denominator) for x in top])
show("central bottom", [Decimal(x.numerator) / Decimal(x.denominator) for x in bottom])

# Tail form: D(a) = a + k0 + b1/(a + k1 + b2/(a + k2 + b3/(a + k3 - b4/(a + k4 + b5/(a + k5)))))
#                 = N(a) / M(a), built from the innermost fraction outwards.
k0, b1, k1, b2, k2, b3, k3, b4, k4, b5, k5 = map(fr, ["-3.8052e-8", "1.00000615302", "3.98064794e-4", "1.98615381364",
                                                     "-0.151679116635", "5.29330324926", "4.8385912808",
                                                     "15.1508972451", "0.742380924027", "30.789933034",
                                                     "3.99019417011"])
num, den = [k5, F(1)], [F(1)]
for k, b, sign in [(k4, b5, 1), (k3, b4, -1), (k2, b3, 1), (k1, b2, 1), (k0, b1, 1)]:
    num, den = add(mul([k, 1], num), scale(den, sign * b)), num
show("tail numerator (a^0 first)", [Decimal(x.numerator) / Decimal(x.denominator) for x in num])
show("tail denominator", [Decimal(x.numerator) / Decimal(x.denominator) for x in den])
