#!/usr/bin/env python3
"""Turns a headless automation script into steps for tools/window-play.sh: the script is run headless once with a
dump before every tap and drag, and each tap becomes a click at the point the dump gives for its node (a drag
starts at the point the dump's "dragCentres" give).
The first wait after the first click gets LOADING_SLACK more seconds (the window loads for real, at the machine's
pace, while the headless host's loads take a fixed number of frames).
Usage: tools/script-to-window.py GAME SCRIPT WIDTHxHEIGHT OUT_STEPS LOADING_SLACK [extra game arguments]"""
import json, os, subprocess, sys, tempfile

game, script, size, out = sys.argv[1:5]
slack = float(sys.argv[5])
extra = sys.argv[6:]
lines = [l.rstrip('\n') for l in open(script)]
work = tempfile.mkdtemp(prefix='zembrin-window-steps-')
probe = []
taps = 0
for line in lines:
    if line.startswith('tap ') or line.startswith('drag '):
        probe.append('dump tap%03d.json' % taps)
        taps += 1
    if not line.startswith('dump '):
        probe.append(line)
with open(os.path.join(work, 'probe.script'), 'w') as f:
    f.write('\n'.join(probe) + '\n')
run = subprocess.run([game, '--headless', '--screen', size, '--data-dir', os.path.join(work, 'data'),
                      '--script', os.path.join(work, 'probe.script'), '--screenshot-dir', work] + extra,
                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
if run.returncode != 0:
    sys.exit('the headless run failed: ' + run.stderr.strip().splitlines()[-1])
steps = []
taps = 0
slack_pending = False
for line in lines:
    words = line.split()
    if not words or words[0].startswith('#'):
        continue
    if words[0] == 'wait':
        seconds = float(words[1])
        if slack_pending and seconds >= 0.5:
            seconds += slack
            slack_pending = False
        steps.append('wait %g' % seconds)
    elif words[0] == 'tap':
        centres = json.load(open(os.path.join(work, 'tap%03d.json' % taps)))['centres']
        taps += 1
        if words[1] not in centres:
            sys.exit("tap %d: %s is not clickable in the dump before it" % (taps - 1, words[1]))
        x, y = centres[words[1]]
        steps.append('# %s' % words[1])
        steps.append('click %d %d' % (x, y))
        slack_pending = slack_pending or taps == 1
        steps.append('wait 0.1')
    elif words[0] == 'drag':
        dump = json.load(open(os.path.join(work, 'tap%03d.json' % taps)))
        taps += 1
        at = dump.get('dragCentres', {}).get(words[1]) or dump['centres'].get(words[1])
        if at is None:
            sys.exit("drag %d: %s takes no drags in the dump before it" % (taps - 1, words[1]))
        steps.append('# drag %s' % words[1])
        steps.append('drag %d %d %s %s %s' % (at[0], at[1], words[2], words[3], words[4]))
        steps.append('wait 0.1')
    elif words[0] == 'key' and words[1] == 'back':
        steps.append('key Escape')
    elif words[0] == 'shot':
        steps.append(line)
with open(out, 'w') as f:
    f.write('\n'.join(steps) + '\n')
print('wrote %d steps to %s' % (len(steps), out))
