#!/usr/bin/python3
"""Writes the DXF files of the DXF import tests with ezdxf, an independent
writer, and beside each one what the import must make of it.

    dxfgen.py OUTDIR

For every drawing NAME it writes NAME.dxf (ASCII) and NAME_bin.dxf
(binary) and NAME.expect, one line per item:

    UNIT factor                    millimetres per drawing unit
    LAYER index hexname sts        a layer in the import's order
    FIG kind hexlayer colour ltype lweight nums... [hextext]
    {  }                           the children of the FIG GROUP before
    ONELLIPSE hexlayer colour cx cy mx my nx ny t0 t1 closed
    ENDS hexlayer colour x0 y0 x1 y1 npts   a polyline from, to, with npts points
    COUNT n                        top figures of the sheet
    SKIP count kind                what the import must report passed over

colour is aci:N or rgb:RRGGBB; ltype the line-type class; lweight in
1/100 mm (-3 the default). Coordinates are in millimetres.
"""
import math
import os
import sys

import ezdxf


def hexs(s):
    return s.encode('cp932', errors='replace').hex() if s else '-'


def cp932(s):
    out = b''
    for ch in s:
        try:
            out += ch.encode('cp932')
        except UnicodeEncodeError:
            out += '〓'.encode('cp932')
    return out.decode('cp932')


def norm(a):
    a = math.fmod(a, 2 * math.pi)
    if a < 0:
        a += 2 * math.pi
    if a >= 2 * math.pi:
        a = 0.0
    return a


def sweep(a, b):
    s = norm(b - a)
    return 2 * math.pi if s == 0 else s


class M:
    """x' = a x + b y + c, y' = d x + e y + f"""

    def __init__(self, a=1, b=0, c=0, d=0, e=1, f=0):
        self.v = (a, b, c, d, e, f)

    def __mul__(self, o):
        a, b, c, d, e, f = self.v
        p, q, r, s, t, u = o.v
        return M(a * p + b * s, a * q + b * t, a * r + b * u + c, d * p + e * s, d * q + e * t, d * r + e * u + f)

    def pt(self, x, y):
        a, b, c, d, e, f = self.v
        return (a * x + b * y + c, d * x + e * y + f)

    def lin(self, x, y):
        a, b, c, d, e, f = self.v
        return (a * x + b * y, d * x + e * y)

    def det(self):
        a, b, c, d, e, f = self.v
        return a * e - b * d


def move(x, y):
    return M(1, 0, x, 0, 1, y)


def turn(t):
    return M(math.cos(t), -math.sin(t), 0, math.sin(t), math.cos(t), 0)


def scale(sx, sy):
    return M(sx, 0, 0, 0, sy, 0)


LT = {'CONTINUOUS': 0, 'DASHED': 2, 'CENTER': 3, 'PHANTOM': 4, 'DOT': 1, 'DASHDOT': 3, 'DIVIDE': 4}


class Expect:
    def __init__(self, unit=1.0):
        self.lines = ['UNIT %r' % unit]
        self.unit = unit
        self.top = 0
        self.layers = {'0': {'aci': 7, 'rgb': None, 'lt': 'CONTINUOUS', 'lw': -3}}
        self.depth = 0

    def table(self, doc):
        """The layers in the order of the file's layer table, "0" first."""
        show, edit, lock = 1, 2, 4
        names = ['0'] + [l.dxf.name for l in doc.layers if l.dxf.name != '0']
        for i, name in enumerate(names):
            l = doc.layers.get(name)
            sts = show | edit
            if l.is_off():
                sts &= ~show
            if l.is_frozen():
                sts &= ~(show | edit)
            if l.is_locked():
                sts = (sts & ~edit) | lock
            rgb = l.rgb
            lw = l.dxf.get('lineweight', -3)
            self.layers[name] = {'aci': abs(l.dxf.color), 'rgb': (rgb[0] << 16 | rgb[1] << 8 | rgb[2]) if rgb else None,
                                 'lt': l.dxf.linetype.upper(), 'lw': lw if lw >= 0 else -3}
            self.lines.append('LAYER %d %s %d' % (i, hexs(name), sts))

    def attrs(self, layer, color=256, rgb=None, lt='BYLAYER', lw=-1, parent=None):
        """The resolved attributes (layer, colour, class, lweight)."""
        if parent and layer == '0':
            layer = parent[0]
        L = self.layers[layer]
        if rgb is not None:
            col = 'rgb:%06X' % rgb
        elif color == 256:
            col = 'rgb:%06X' % L['rgb'] if L['rgb'] is not None else 'aci:%d' % L['aci']
        elif color == 0:
            col = parent[1] if parent else 'aci:7'
        else:
            col = 'aci:%d' % color
        if lt == 'BYLAYER':
            cls = LT[L['lt']]
        elif lt == 'BYBLOCK':
            cls = parent[2] if parent else 0
        else:
            cls = LT[lt]
        if lw == -1:
            w = L['lw']
        elif lw == -2:
            w = parent[3] if parent else -3
        else:
            w = lw
        return (layer, col, cls, w)

    def fig(self, kind, at, nums, text=None):
        if self.depth == 0:
            self.top += 1
        s = 'FIG %s %s %s %d %d' % (kind, hexs(at[0]), at[1], at[2], at[3])
        s += ''.join(' %r' % float(v) for v in nums)
        if text is not None:
            s += ' ' + hexs(text)
        self.lines.append(s)

    def group(self, at):
        self.fig('GROUP', at, [])
        self.lines.append('{')
        self.depth += 1

    def end(self):
        self.lines.append('}')
        self.depth -= 1

    def ellipse(self, at, cx, cy, mx, my, nx, ny, t0, t1, closed):
        if self.depth == 0:
            self.top += 1
        self.lines.append('ONELLIPSE %s %s %d %d %r %r %r %r %r %r %r %r %d' % (
            hexs(at[0]), at[1], at[2], at[3], cx, cy, mx, my, nx, ny, t0, t1, 1 if closed else 0))

    def ends(self, at, p, q, n):
        if self.depth == 0:
            self.top += 1
        self.lines.append('ENDS %s %s %d %d %r %r %r %r %d' % (hexs(at[0]), at[1], at[2], at[3], p[0], p[1], q[0], q[1], n))

    def skip(self, n, kind):
        self.lines.append('SKIP %d %s' % (n, kind))

    # ---- geometry as the import makes it
    def line(self, at, m, p, q):
        a, b = m.pt(*p), m.pt(*q)
        self.fig('LINE', at, [a[0], a[1], b[0], b[1]])

    def similar(self, m):
        a, b, c, d, e, f = m.v
        big = max(abs(a), abs(b), abs(d), abs(e))
        tol = big * 1e-12
        if abs(a - e) <= tol and abs(b + d) <= tol:
            return math.sqrt(abs(m.det())), False
        if abs(a + e) <= tol and abs(b - d) <= tol:
            return math.sqrt(abs(m.det())), True
        return None, None

    def circle(self, at, m, c, r):
        s, _ = self.similar(m)
        p = m.pt(*c)
        self.fig('CIRCLE', at, [p[0], p[1], r * s])

    def arc(self, at, m, c, r, a0, a1):
        sw = sweep(a0, a1)
        s, mirror = self.similar(m)
        p = m.pt(*c)
        sx, sy = m.lin(math.cos(a0), math.sin(a0))
        ex, ey = m.lin(math.cos(a0 + sw), math.sin(a0 + sw))
        sa, ea = math.atan2(sy, sx), math.atan2(ey, ex)
        if mirror:
            sa, ea = ea, sa
        st = norm(sa)
        en = st + 2 * math.pi if sw >= 2 * math.pi else st + sweep(sa, ea)
        self.fig('ARC', at, [p[0], p[1], r * s, st, en])

    def poly(self, at, m, pts, closed=False, kind='POLYLINE'):
        pts = list(pts)
        if closed:
            pts = pts + [pts[0]]
        out = []
        for p in pts:
            out += list(m.pt(*p))
        self.fig(kind, at, out)

    def path(self, at, m, pts, closed):
        """pts: (x, y, bulge); a bulge makes a group of polylines and arcs."""
        n = len(pts)
        segs = n if closed else n - 1
        if not any(pts[i][2] for i in range(segs)):
            self.poly(at, m, [(p[0], p[1]) for p in pts], closed and n > 2)
            return
        self.group(at)
        run = []
        for i in range(segs):
            p, q = pts[i], pts[(i + 1) % n]
            b = p[2]
            if b == 0:
                if not run:
                    run.append((p[0], p[1]))
                run.append((q[0], q[1]))
                continue
            if len(run) >= 2:
                self.poly(at, m, run)
            run = []
            ch = math.hypot(q[0] - p[0], q[1] - p[1])
            nx, ny = -(q[1] - p[1]) / ch, (q[0] - p[0]) / ch
            off = ch / 2 * (1 - b * b) / (2 * b)
            cx, cy = (p[0] + q[0]) / 2 + nx * off, (p[1] + q[1]) / 2 + ny * off
            r = ch / 2 * (1 + b * b) / (2 * abs(b))
            ap, aq = math.atan2(p[1] - cy, p[0] - cx), math.atan2(q[1] - cy, q[0] - cx)
            if b > 0:
                self.arc(at, m, (cx, cy), r, ap, aq)
            else:
                self.arc(at, m, (cx, cy), r, aq, ap)
        if len(run) >= 2:
            self.poly(at, m, run)
        self.end()

    def text(self, at, m, p, h, angle, s):
        q = m.pt(*p)
        ux, uy = m.lin(math.cos(angle), math.sin(angle))
        vx, vy = m.lin(-math.sin(angle), math.cos(angle))
        self.fig('TEXT', at, [q[0], q[1], h * math.hypot(vx, vy), norm(math.atan2(uy, ux))], cp932(s))

    def write(self, path):
        self.lines.append('COUNT %d' % self.top)
        with open(path, 'w') as f:
            f.write('\n'.join(self.lines) + '\n')


def save(doc, out, name, exp):
    doc.saveas(os.path.join(out, name + '.dxf'))
    doc.saveas(os.path.join(out, name + '_bin.dxf'), fmt='bin')
    exp.write(os.path.join(out, name + '.expect'))


def layers(doc, exp, modern):
    """Layers 1..6 of every drawing."""
    doc.layers.add('WALL', color=1, linetype='DASHED')
    doc.layers.add('窓', color=5, linetype='CENTER')
    off = doc.layers.add('OFF', color=2)
    off.off()
    fz = doc.layers.add('FROZEN', color=3)
    fz.freeze()
    lk = doc.layers.add('LOCKED', color=4, linetype='PHANTOM')
    lk.lock()
    doc.layers.add('Dotted', color=30, linetype='DOT')
    if modern:
        doc.layers.get('WALL').dxf.lineweight = 50
        doc.layers.get('窓').rgb = (0x33, 0x66, 0x99)
    exp.table(doc)


def blocks(doc, exp, modern, top):
    """Blocks nested three deep, inserted once, and an array; returns nothing."""
    a = doc.blocks.new('A', base_point=(1, 1))
    a.add_line((1, 1), (11, 1), dxfattribs={'color': 0, 'linetype': 'BYBLOCK'})
    a.add_circle((6, 6), 2, dxfattribs={'layer': 'WALL'})
    b = doc.blocks.new('B')
    b.add_blockref('A', (5, 0), dxfattribs={'xscale': 2, 'yscale': 2, 'rotation': 90})
    b.add_text('B text', dxfattribs={'insert': (0, -5), 'height': 1.5, 'color': 0})
    c = doc.blocks.new('C')
    c.add_blockref('B', (0, 10), dxfattribs={'xscale': 1, 'yscale': -1})
    c.add_arc((0, 0), 4, 10, 80)
    ins = top.add_blockref('C', (200, 100), dxfattribs={'xscale': 0.5, 'yscale': 0.5, 'rotation': 45,
                                                        'color': 6, 'layer': '窓'})
    u = exp.unit
    # what the import makes of it
    mc = scale(u, u) * move(200, 100) * turn(math.radians(45)) * scale(0.5, 0.5)
    pc = exp.attrs('窓', color=6)
    exp.group(pc)
    mb = mc * move(0, 10) * scale(1, -1)
    pb = exp.attrs('0', parent=pc)
    exp.group(pb)
    ma = mb * move(5, 0) * turn(math.radians(90)) * scale(2, 2) * move(-1, -1)
    pa = exp.attrs('0', parent=pb)
    exp.group(pa)
    exp.line(exp.attrs('0', color=0, lt='BYBLOCK', parent=pa), ma, (1, 1), (11, 1))
    exp.circle(exp.attrs('WALL', parent=pa), ma, (6, 6), 2)
    exp.end()
    exp.text(exp.attrs('0', color=0, parent=pb), mb, (0, -5), 1.5, 0, 'B text')
    exp.end()
    exp.arc(exp.attrs('0', parent=pc), mc, (0, 0), 4, math.radians(10), math.radians(80))
    exp.end()
    # an array of two columns and two rows
    top.add_blockref('A', (0, 300), dxfattribs={'column_count': 2, 'row_count': 2, 'column_spacing': 20,
                                                  'row_spacing': 30, 'color': 2})
    pr = exp.attrs('0', color=2)
    exp.group(pr)
    for r in range(2):
        for col in range(2):
            m = scale(u, u) * move(0, 300) * move(col * 20, r * 30) * move(-1, -1)
            exp.line(exp.attrs('0', color=0, lt='BYBLOCK', parent=pr), m, (1, 1), (11, 1))
            exp.circle(exp.attrs('WALL', parent=pr), m, (6, 6), 2)
    exp.end()
    # an insert with an attribute of its own
    t = doc.blocks.new('TAG')
    t.add_attdef('NAME', (0, 0), dxfattribs={'height': 2})
    t.add_line((0, 0), (5, 5))
    ref = top.add_blockref('TAG', (300, 300))
    ref.add_attrib('NAME', '値', (301, 302), dxfattribs={'height': 2.5, 'layer': 'WALL'})
    pt = exp.attrs('0')
    exp.group(pt)
    exp.line(exp.attrs('0', parent=pt), scale(u, u) * move(300, 300), (0, 0), (5, 5))
    exp.text(exp.attrs('WALL', parent=pt), scale(u, u), (301, 302), 2.5, 0, '値')
    exp.end()


def common(doc, exp, msp, modern):
    u = exp.unit
    m = scale(u, u)
    msp.add_line((0, 0), (100, 50), dxfattribs={'layer': 'WALL'})
    exp.line(exp.attrs('WALL'), m, (0, 0), (100, 50))
    at = {'color': 3, 'linetype': 'CENTER'}
    if modern:
        at['lineweight'] = 25
    msp.add_line((-5, 2.25), (7.125, -3), dxfattribs=at)
    exp.line(exp.attrs('0', color=3, lt='CENTER', lw=25 if modern else -1), m, (-5, 2.25), (7.125, -3))
    msp.add_circle((10, 20), 5, dxfattribs={'color': 4, 'layer': 'Dotted'})
    exp.circle(exp.attrs('Dotted', color=4), m, (10, 20), 5)
    msp.add_arc((30, 40), 7, 30, 120, dxfattribs={'layer': 'LOCKED'})
    exp.arc(exp.attrs('LOCKED'), m, (30, 40), 7, math.radians(30), math.radians(120))
    # seen from below: the object coordinates mirror x
    msp.add_arc((30, 40), 7, 30, 120, dxfattribs={'extrusion': (0, 0, -1)})
    exp.arc(exp.attrs('0'), m * M(-1, 0, 0, 0, 1, 0), (30, 40), 7, math.radians(30), math.radians(120))
    msp.add_point((5, 5), dxfattribs={'layer': 'OFF'})
    exp.line(exp.attrs('OFF'), m, (5, 5), (5, 5))
    msp.add_text('Hello 45%%d', dxfattribs={'insert': (1, 2), 'height': 3.5, 'rotation': 30})
    exp.text(exp.attrs('0'), m, (1, 2), 3.5, math.radians(30), 'Hello 45°')
    msp.add_text('日本語テキスト €', dxfattribs={'insert': (1, 12), 'height': 2.5, 'layer': '窓'})
    exp.text(exp.attrs('窓'), m, (1, 12), 2.5, 0, '日本語テキスト €')
    msp.add_solid([(0, 0), (10, 0), (0, 10), (10, 10)], dxfattribs={'color': 1})
    exp.poly(exp.attrs('0', color=1), m, [(0, 0), (10, 0), (10, 10), (0, 10)], kind='POLYGON')
    msp.add_3dface([(0, 0, 0), (10, 0, 0), (10, 10, 5), (0, 10, 5)])
    exp.poly(exp.attrs('0'), m, [(0, 0), (10, 0), (10, 10), (0, 10)], kind='POLYGON')
    msp.add_3dface([(20, 0, 0), (30, 0, 0), (30, 10, 5), (30, 10, 5)])
    exp.poly(exp.attrs('0'), m, [(20, 0), (30, 0), (30, 10)], kind='POLYGON')
    pts = [(0, 0, 0), (10, 0, 1), (10, 10, 0), (0, 10, -0.5)]
    msp.add_polyline2d(pts, format='xyb', dxfattribs={'layer': 'WALL'})
    exp.path(exp.attrs('WALL'), m, pts, False)
    p2 = msp.add_polyline2d([(50, 0), (60, 0), (60, 10)], dxfattribs={'color': 5})
    p2.close(True)
    exp.path(exp.attrs('0', color=5), m, [(50, 0, 0), (60, 0, 0), (60, 10, 0)], True)
    msp.add_polyline3d([(0, 0, 0), (5, 5, 5), (10, 0, 3)])
    exp.poly(exp.attrs('0'), m, [(0, 0), (5, 5), (10, 0)])
    blocks(doc, exp, modern, msp)


def modern_only(doc, exp, msp):
    u = exp.unit
    m = scale(u, u)
    msp.add_line((1, 1), (2, 3), dxfattribs={'true_color': 0x123456})
    exp.line(exp.attrs('0', rgb=0x123456), m, (1, 1), (2, 3))
    msp.add_lwpolyline([(0, 0), (10, 0), (10, 10)], format='xy', close=True, dxfattribs={'layer': '窓'})
    exp.path(exp.attrs('窓'), m, [(0, 0, 0), (10, 0, 0), (10, 10, 0)], True)
    lw = [(0, 0, 0), (10, 0, 1), (10, 10, 0)]
    msp.add_lwpolyline(lw, format='xyb')
    exp.path(exp.attrs('0'), m, lw, False)
    msp.add_ellipse((50, 50), major_axis=(20, 0), ratio=0.5, dxfattribs={'color': 2})
    exp.ellipse(exp.attrs('0', color=2), 50 * u, 50 * u, 20 * u, 0, 0, 10 * u, 0, 2 * math.pi, True)
    msp.add_ellipse((70, 20), major_axis=(3, 4), ratio=0.25, start_param=0.5, end_param=2.0)
    exp.ellipse(exp.attrs('0'), 70 * u, 20 * u, 3 * u, 4 * u, -4 * 0.25 * u, 3 * 0.25 * u, 0.5, 2.0, False)
    msp.add_ellipse((0, 0), major_axis=(0, 10), ratio=1, start_param=0, end_param=math.pi / 2)
    exp.arc(exp.attrs('0'), m, (0, 0), 10, math.pi / 2, math.pi)
    fit = [(0, 0), (10, 10), (20, 0), (30, 10)]
    sp = msp.add_spline(fit)
    if sp.control_point_count() == 0:
        exp.poly(exp.attrs('0'), m, fit)
    else:
        exp.ends(exp.attrs('0'), m.pt(*fit[0]), m.pt(*fit[-1]), 0)
    ctrl = [(0, 0), (10, 20), (30, 20), (40, 0), (50, 10)]
    msp.add_open_spline(ctrl, degree=3, dxfattribs={'layer': 'WALL'})
    # clamped: from the first control point to the last; two spans of 16
    exp.ends(exp.attrs('WALL'), m.pt(*ctrl[0]), m.pt(*ctrl[-1]), 2 * 16 + 1)
    mt = msp.add_mtext('第1行\\Pline {\\H2.5;two}\\P\\Sa^b;', dxfattribs={'insert': (100, 100), 'char_height': 2,
                                                                         'attachment_point': 1, 'layer': 'WALL'})
    pm = exp.attrs('WALL')
    exp.group(pm)
    for i, s in enumerate(['第1行', 'line two', 'a/b']):
        exp.text(pm, m, (100, 100 - 2 - i * 2 * 5 / 3), 2, 0, s)
    exp.end()
    h = msp.add_hatch(color=4)
    h.paths.add_polyline_path([(0, 0), (10, 0), (10, 10), (0, 10)], is_closed=True)
    ep = h.paths.add_edge_path()
    ep.add_line((20, 0), (30, 0))
    ep.add_arc((25, 0), 5, 0, 180, ccw=True)
    ph = exp.attrs('0', color=4)
    exp.group(ph)
    exp.poly(ph, m, [(0, 0), (10, 0), (10, 10), (0, 10)], True)
    exp.line(ph, m, (20, 0), (30, 0))
    exp.arc(ph, m, (25, 0), 5, 0, math.pi)
    exp.end()
    # a dimension: the figures of its block
    dim = msp.add_linear_dim(base=(0, -10), p1=(0, 0), p2=(100, 0), dxfattribs={'layer': 'WALL'})
    dim.render()
    blk = doc.blocks.get(dim.dimension.dxf.geometry)
    exp.fig('GROUPN', exp.attrs('WALL'), [len(list(blk))])
    # what the model has no figure for
    msp.add_xline((0, 0), (1, 1))
    exp.skip(1, 'XLINE')
    msp.add_mesh()
    exp.skip(1, 'MESH')


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    # R2018, in metres: every coordinate is a thousand millimetres
    doc = ezdxf.new('R2018', setup=True)
    doc.header['$INSUNITS'] = 6
    exp = Expect(1000.0)
    msp = doc.modelspace()
    layers(doc, exp, True)
    common(doc, exp, msp, True)
    modern_only(doc, exp, msp)
    save(doc, out, 'every_r2018', exp)

    # R12 in code page 932, unitless
    doc = ezdxf.new('R12', setup=True)
    doc.header['$DWGCODEPAGE'] = 'ANSI_932'
    exp = Expect(1.0)
    layers(doc, exp, False)
    common(doc, exp, doc.modelspace(), False)
    save(doc, out, 'every_r12', exp)

    # R12 in code page 1252: what it cannot hold is written as \U+XXXX
    doc = ezdxf.new('R12')
    exp = Expect(1.0)
    exp.table(doc)
    doc.modelspace().add_text('漢字かな ½', dxfattribs={'insert': (0, 0), 'height': 5})
    exp.text(exp.attrs('0'), M(), (0, 0), 5, 0, '漢字かな ½')
    save(doc, out, 'text_r12_1252', exp)


if __name__ == '__main__':
    main()
