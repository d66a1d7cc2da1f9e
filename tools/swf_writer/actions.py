"""A small ActionScript 1/2 assembler: one action per line, in the format's own
action names (case does not matter).

    push "text", 'text', 12, -1.5, true, false, null, undefined, r:1, c:0
    constants "a", "b"            (constant pool)
    getVariable / setVariable / getMember / setMember / callFunction / callMethod ...
    gotoFrame 3 / gotoLabel "x" / getURL "FSCommand:quit", "" / setTarget "/a"
    storeRegister 1 / getURL2 1 / gotoFrame2 play [bias]
    jump NAME / if NAME, with a line "NAME:" anywhere in the same block
    function NAME(a, b) ... end               (DefineFunction)
    function2 NAME(r1:a, b) regs 4 flags preloadThis preloadGlobal ... end
                                              (DefineFunction2; an argument with
                                              no register is 0:name)
Text after ';' that is not inside a string is a comment. Integers push as 32-bit
integers, other numbers as doubles."""
import re
import struct

SIMPLE = {
    'nextframe': 0x04, 'prevframe': 0x05, 'play': 0x06, 'stop': 0x07,
    'togglequality': 0x08, 'stopsounds': 0x09, 'add': 0x0A, 'subtract': 0x0B,
    'multiply': 0x0C, 'divide': 0x0D, 'equals': 0x0E, 'less': 0x0F, 'and': 0x10,
    'or': 0x11, 'not': 0x12, 'stringequals': 0x13, 'stringlength': 0x14,
    'stringextract': 0x15, 'pop': 0x17, 'tointeger': 0x18, 'getvariable': 0x1C,
    'setvariable': 0x1D, 'settarget2': 0x20, 'stringadd': 0x21, 'getproperty': 0x22,
    'setproperty': 0x23, 'clonesprite': 0x24, 'removesprite': 0x25, 'trace': 0x26,
    'startdrag': 0x27, 'enddrag': 0x28, 'stringless': 0x29, 'throw': 0x2A,
    'castop': 0x2B, 'implementsop': 0x2C, 'randomnumber': 0x30,
    'mbstringlength': 0x31, 'chartoascii': 0x32, 'asciitochar': 0x33, 'gettime': 0x34,
    'mbstringextract': 0x35, 'mbchartoascii': 0x36, 'mbasciitochar': 0x37,
    'delete': 0x3A, 'delete2': 0x3B, 'definelocal': 0x3C, 'callfunction': 0x3D,
    'return': 0x3E, 'modulo': 0x3F, 'newobject': 0x40, 'definelocal2': 0x41,
    'initarray': 0x42, 'initobject': 0x43, 'typeof': 0x44, 'targetpath': 0x45,
    'enumerate': 0x46, 'add2': 0x47, 'less2': 0x48, 'equals2': 0x49,
    'tonumber': 0x4A, 'tostring': 0x4B, 'pushduplicate': 0x4C, 'stackswap': 0x4D,
    'getmember': 0x4E, 'setmember': 0x4F, 'increment': 0x50, 'decrement': 0x51,
    'callmethod': 0x52, 'newmethod': 0x53, 'instanceof': 0x54, 'enumerate2': 0x55,
    'bitand': 0x60, 'bitor': 0x61, 'bitxor': 0x62, 'bitlshift': 0x63,
    'bitrshift': 0x64, 'biturshift': 0x65, 'strictequals': 0x66, 'greater': 0x67,
    'stringgreater': 0x68, 'extends': 0x69,
}

FUNCTION2_FLAGS = {
    'preloadthis': 0x0001, 'suppressthis': 0x0002, 'preloadarguments': 0x0004,
    'suppressarguments': 0x0008, 'preloadsuper': 0x0010, 'suppresssuper': 0x0020,
    'preloadroot': 0x0040, 'preloadparent': 0x0080, 'preloadglobal': 0x0100,
}

TOKEN = re.compile(r'''\s*(?:("(?:[^"\\]|\\.)*")|('(?:[^'\\]|\\.)*')|([^\s,()"']+)|([,()]))''')


class AsmError(ValueError):
    pass


def tokenize(line, where):
    tokens = []
    pos = 0
    line = line.rstrip()
    while pos < len(line):
        if line[pos:].strip() == '':
            break
        if line[pos:].lstrip().startswith(';'):
            break
        m = TOKEN.match(line, pos)
        if not m or m.end() == pos:
            raise AsmError(f'{where}: cannot read "{line[pos:]}"')
        dq, sq, word, punct = m.groups()
        if dq is not None or sq is not None:
            text = (dq or sq)[1:-1]
            text = re.sub(r'\\(.)', lambda g: {'n': '\n', 't': '\t', 'r': '\r'}.get(g.group(1), g.group(1)), text)
            tokens.append(('str', text))
        elif word is not None:
            tokens.append(('word', word))
        else:
            tokens.append(('punct', punct))
        pos = m.end()
    return tokens


def args_of(tokens):
    """The comma-separated operands after the action name."""
    return [t for t in tokens if t != ('punct', ',')]


def cstr(s):
    return s.encode('utf-8') + b'\0'


def push_value(tok, where):
    kind, text = tok
    if kind == 'str':
        return b'\x00' + cstr(text)
    low = text.lower()
    if low == 'null':
        return b'\x02'
    if low == 'undefined':
        return b'\x03'
    if low in ('true', 'false'):
        return b'\x05' + bytes([1 if low == 'true' else 0])
    if low.startswith('r:'):
        return b'\x04' + bytes([int(text[2:])])
    if low.startswith('c:'):
        index = int(text[2:])
        return (b'\x08' + bytes([index])) if index < 256 else (b'\x09' + struct.pack('<H', index))
    if low.startswith('f:'):
        return b'\x01' + struct.pack('<f', float(text[2:]))
    try:
        v = int(text, 0)
        if -2**31 <= v < 2**31:
            return b'\x07' + struct.pack('<i', v)
    except ValueError:
        pass
    try:
        v = float(text)
    except ValueError:
        raise AsmError(f'{where}: "{text}" is no value to push')
    d = struct.pack('<d', v)
    return b'\x06' + d[4:] + d[:4]


def record(code, payload=b''):
    if code < 0x80:
        return bytes([code])
    return bytes([code]) + struct.pack('<H', len(payload)) + payload


class Block:
    """Actions of one body; branches are resolved when the body ends."""

    def __init__(self):
        self.parts = []        # bytes, or (kind, label, where) for a branch
        self.labels = {}

    def offset(self):
        return sum(5 if isinstance(p, tuple) else len(p) for p in self.parts)

    def finish(self):
        out = bytearray()
        for p in self.parts:
            if isinstance(p, tuple):
                kind, label, where = p
                if label not in self.labels:
                    raise AsmError(f'{where}: no label "{label}"')
                target = self.labels[label] - (len(out) + 5)
                out += bytes([0x99 if kind == 'jump' else 0x9D]) + struct.pack('<Hh', 2, target)
            else:
                out += p
        return bytes(out)


def assemble(text, name='actions'):
    """The byte code of the lines, with the closing action 0."""
    if isinstance(text, (list, tuple)):
        text = '\n'.join(text)
    lines = text.split('\n')
    code, rest = assemble_block(lines, 0, name, top=True)
    return code + b'\x00'


def parse_params(tokens, where):
    if not tokens or tokens[0] != ('punct', '('):
        raise AsmError(f'{where}: a function needs "(" and its arguments')
    params = []
    i = 1
    while i < len(tokens) and tokens[i] != ('punct', ')'):
        if tokens[i] != ('punct', ','):
            params.append(tokens[i][1])
        i += 1
    if i == len(tokens):
        raise AsmError(f'{where}: no ")"')
    return params, tokens[i + 1:]


def assemble_block(lines, start, name, top=False):
    block = Block()
    i = start
    while i < len(lines):
        where = f'{name}:{i + 1}'
        tokens = tokenize(lines[i], where)
        i += 1
        if not tokens:
            continue
        head = tokens[0][1]
        op = head.lower()
        if tokens[0][0] == 'word' and len(tokens) == 1 and head.endswith(':') and op[:-1] not in SIMPLE:
            block.labels[head[:-1]] = block.offset()
            continue
        if op == 'end':
            if top:
                raise AsmError(f'{where}: "end" without a function')
            return block.finish(), i
        args = args_of(tokens[1:])
        if op in SIMPLE:
            if args:
                raise AsmError(f'{where}: {head} takes no operand')
            block.parts.append(bytes([SIMPLE[op]]))
        elif op == 'push':
            if not args:
                raise AsmError(f'{where}: push needs a value')
            block.parts.append(record(0x96, b''.join(push_value(a, where) for a in args)))
        elif op in ('constants', 'constantpool'):
            block.parts.append(record(0x88, struct.pack('<H', len(args)) + b''.join(cstr(a[1]) for a in args)))
        elif op == 'gotoframe':
            block.parts.append(record(0x81, struct.pack('<H', int(args[0][1], 0))))
        elif op == 'gotolabel':
            block.parts.append(record(0x8C, cstr(args[0][1])))
        elif op == 'settarget':
            block.parts.append(record(0x8B, cstr(args[0][1] if args else '')))
        elif op == 'geturl':
            url = args[0][1]
            target = args[1][1] if len(args) > 1 else ''
            block.parts.append(record(0x83, cstr(url) + cstr(target)))
        elif op == 'geturl2':
            block.parts.append(record(0x9A, bytes([int(args[0][1], 0)])))
        elif op == 'storeregister':
            block.parts.append(record(0x87, bytes([int(args[0][1], 0)])))
        elif op == 'waitforframe':
            block.parts.append(record(0x8A, struct.pack('<HB', int(args[0][1], 0), int(args[1][1], 0))))
        elif op == 'waitforframe2':
            block.parts.append(record(0x8D, bytes([int(args[0][1], 0)])))
        elif op == 'gotoframe2':
            play = 1 if args and args[0][1].lower() == 'play' else 0
            bias = [a for a in args if a[1].lower() not in ('play', 'stop')]
            payload = bytes([play | (2 if bias else 0)]) + (struct.pack('<H', int(bias[0][1], 0)) if bias else b'')
            block.parts.append(record(0x9F, payload))
        elif op == 'call':
            block.parts.append(bytes([0x9E, 0, 0]))
        elif op in ('jump', 'if'):
            block.parts.append((op, args[0][1], where))
        elif op == 'function':
            fname = args[0][1] if tokens[1][0] == 'word' and tokens[1][1] != '(' else ''
            params, _ = parse_params(tokens[2:] if fname else tokens[1:], where)
            body, i = assemble_block(lines, i, name)
            payload = cstr(fname) + struct.pack('<H', len(params)) + b''.join(cstr(p) for p in params)
            payload += struct.pack('<H', len(body))
            block.parts.append(record(0x9B, payload) + body)
        elif op == 'function2':
            fname = tokens[1][1] if len(tokens) > 1 and tokens[1][0] == 'word' else ''
            params, rest = parse_params(tokens[2:] if fname else tokens[1:], where)
            regs, flags = 0, 0
            words = [t[1].lower() for t in rest if t[0] == 'word']
            j = 0
            while j < len(words):
                if words[j] == 'regs':
                    regs = int(words[j + 1])
                    j += 2
                    continue
                if words[j] == 'flags':
                    j += 1
                    continue
                if words[j] not in FUNCTION2_FLAGS:
                    raise AsmError(f'{where}: unknown function2 flag "{words[j]}"')
                flags |= FUNCTION2_FLAGS[words[j]]
                j += 1
            body, i = assemble_block(lines, i, name)
            payload = cstr(fname) + struct.pack('<HBH', len(params), regs, flags)
            for p in params:
                reg, _, pname = p.rpartition(':')
                reg = int(reg[1:] if reg.lower().startswith('r') else reg) if reg else 0
                payload += bytes([reg]) + cstr(pname)
            payload += struct.pack('<H', len(body))
            block.parts.append(record(0x8E, payload) + body)
        elif op == 'raw':
            block.parts.append(bytes(int(a[1], 16) for a in args))
        else:
            raise AsmError(f'{where}: unknown action "{head}"')
    if not top:
        raise AsmError(f'{name}: a function has no "end"')
    return block.finish(), i
