#!/usr/bin/python3
"""The DXF import against ezdxf on this machine: writes DXF files of
10,000, 100,000 and 1,000,000 LINE entities with ezdxf (R2018, ASCII),
imports each with build/bin/bench_dxf.exe under Wine (one process a file)
and reads each with ezdxf.readfile, and prints lines per second, peak
memory and the ratio of the two rates.

    tools/dxfbench.py [FOLDER] [SIZES...]      (Debian's python3 with python3-ezdxf)
"""
import os
import resource
import subprocess
import sys
import time

import ezdxf

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def write(path, n):
    doc = ezdxf.new('R2018')
    msp = doc.modelspace()
    for i in range(n):
        x, y = (i % 1000) * 1.5, (i // 1000) * 2.25
        msp.add_line((x, y), (x + 1.25, y + 0.75), dxfattribs={'layer': 'L%d' % (i % 16), 'color': 1 + i % 7})
    doc.saveas(path)


def ezdxf_read(path):
    """Seconds and peak memory (MB) of ezdxf reading the file, in a process of its own."""
    code = ('import ezdxf, time, resource, sys\n'
            't = time.perf_counter(); d = ezdxf.readfile(sys.argv[1]); t = time.perf_counter() - t\n'
            'print(t, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss // 1024, len(d.modelspace()))\n')
    out = subprocess.run([sys.executable, '-c', code, path], capture_output=True, text=True, check=True).stdout.split()
    return float(out[0]), int(out[1]), int(out[2])


def ours(path):
    bin_dir = os.path.join(os.environ.get('VQ_BUILD_DIR', os.path.join(ROOT, 'build')), 'bin')
    win = 'Z:' + os.path.abspath(path).replace('/', '\\')
    out = subprocess.run([os.path.join(ROOT, 'tools', 'testenv.sh'), os.path.join(ROOT, 'tools', 'wine-run'),
                          os.path.join(bin_dir, 'bench_dxf.exe'), win], capture_output=True, text=True, check=True)
    line = [l for l in out.stdout.splitlines() if l.startswith(win)][-1].split()
    return int(line[1]), float(line[2]), int(line[4])


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else '/tmp/vq_dxfbench'
    sizes = [int(s) for s in sys.argv[2:]] or [10000, 100000, 1000000]
    os.makedirs(folder, exist_ok=True)
    print('%10s %12s %14s %9s %14s %9s %7s' % ('lines', 'MB of file', 'ours lines/s', 'ours MB', 'ezdxf lines/s',
                                               'ezdxf MB', 'ratio'))
    for n in sizes:
        path = os.path.join(folder, 'lines_%d.dxf' % n)
        if not os.path.exists(path):
            write(path, n)
        figs, secs, mb = ours(path)
        if figs != n:
            sys.exit('bench_dxf made %d figures of %d lines' % (figs, n))
        esecs, emb, en = ezdxf_read(path)
        print('%10d %12.1f %14.0f %9d %14.0f %9d %7.1f' % (n, os.path.getsize(path) / 2**20, n / secs, mb,
                                                         en / esecs, emb, (n / secs) / (en / esecs)))


if __name__ == '__main__':
    main()
